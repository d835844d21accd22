// Same-person pairs accepted at a fixed false-accept rate, per descriptor and
// set of pictures, from the descriptors face_chips and describe.mjs wrote.
//   node compare.mjs CHIPS_DIR PAIRS_DIR DESCRIPTOR...
// A DESCRIPTOR is "current" (the service's, Euclidean distance);
// "current+flip", "current+shifts" or "current+flip+shifts" (the service's
// descriptors of the chip and of it mirrored or moved, averaged); a candidate
// name (cosine distance of unit vectors); "<candidate>+flip" (the face's and
// its mirror image's unit vectors added); or "current&<descriptor>*W" (both
// unit vectors side by side, the second weighted W).
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';

const [chipsDir, pairsDir, ...descriptors] = process.argv.slice(2);
const FAR = 1e-4;  // false accepts per pair of different people the threshold is set for
const TAIL = 0.1;  // share of the smallest different-person distances the tail fit uses

function readTable(file) {
  const lines = readFileSync(join(pairsDir, file), 'utf8').trim().split(/\r?\n/);
  const head = lines[0].split(',').map((h) => h.toLowerCase());
  const [ix, iy, id] = ['file_x', 'file_y', 'decision'].map((h) => head.indexOf(h));
  const base = (s) => s.split('/').pop();
  return lines.slice(1).map((l) => {
    const c = l.split(',');
    return { a: base(c[ix]), b: base(c[iy]), same: c[id].trim() === 'Yes' };
  });
}
const tables = { pivot: readTable('face-recognition-pivot.csv'), master: readTable('master.csv') };

// People: photos joined by a same-person pair are one person.
const parent = {};
const find = (x) => (parent[x] === undefined || parent[x] === x ? (parent[x] = x) : (parent[x] = find(parent[x])));
for (const t of Object.values(tables))
  for (const p of t) {
    find(p.a);
    find(p.b);
    if (p.same) parent[find(p.a)] = find(p.b);
  }
const inTables = (f) => f.folder === 'pairs' && parent[f.photo] !== undefined;

function faces(version) {
  return readFileSync(join(chipsDir, version, 'faces.tsv'), 'utf8').trim().split('\n').map((l) => {
    const [folder, photo, i] = l.split('\t');
    return { folder, photo, i: +i };
  });
}

const unit = (v) => {
  const n = Math.hypot(...v);
  return v.map((x) => x / n);
};
function read(version, photo, i, name) {
  const f = join(chipsDir, version, `${photo}#${i}.${name}.f32`);
  if (!existsSync(f)) return null;
  const b = readFileSync(f);
  return Array.from(new Float32Array(b.buffer, b.byteOffset, b.byteLength / 4));
}
const vectors = new Map();
function vector(version, photo, i, descriptor) {
  const key = `${version}/${photo}#${i}/${descriptor}`;
  if (!vectors.has(key)) vectors.set(key, makeVector(version, photo, i, descriptor));
  return vectors.get(key);
}
function makeVector(version, photo, i, descriptor) {
  if (descriptor.startsWith('current+')) {  // the service's descriptors of the face as it is and altered, averaged
    const names = ['current', ...(descriptor.includes('flip') ? ['current.flip'] : []),
      ...(descriptor.includes('shifts') ? [0, 1, 2, 3].map((k) => `current.shift${k}`) : [])];
    const all = names.map((n) => read(version, photo, i, n));
    if (all.some((v) => !v)) return null;
    return all[0].map((_, k) => all.reduce((s, v) => s + v[k], 0) / all.length);
  }
  const fused = descriptor.match(/^current&(.+)\*([\d.]+)$/);
  if (fused) {
    const a = read(version, photo, i, 'current'), b = vector(version, photo, i, fused[1]);
    return a && b && unit([...unit(a), ...b.map((x) => x * +fused[2])]);
  }
  if (descriptor.endsWith('+flip')) {
    const name = descriptor.slice(0, -5);
    const a = read(version, photo, i, name), b = read(version, photo, i, name + '.flip');
    if (!a || !b) return null;
    const mirrored = unit(b);
    return unit(unit(a).map((x, k) => x + mirrored[k]));
  }
  const v = read(version, photo, i, descriptor);
  return v && (descriptor === 'current' ? v : unit(v));
}
const distance = (a, b, descriptor) => descriptor === 'current' || descriptor.startsWith('current+')
  ? Math.hypot(...a.map((x, k) => x - b[k]))
  : 1 - a.reduce((s, x, k) => s + x * b[k], 0);

function erfc(x) {  // the Chebyshev fit of Numerical Recipes, good to 1.2e-7
  const z = Math.abs(x), t = 1 / (1 + 0.5 * z);
  const r = t * Math.exp(-z * z - 1.26551223 + t * (1.00002368 + t * (0.37409196 + t * (0.09678418 + t * (-0.18628806 +
    t * (0.27886807 + t * (-1.13520398 + t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
  return x >= 0 ? r : 2 - r;
}
const cdf = (z) => 0.5 * erfc(-z / Math.SQRT2);
function quantile(p) {
  let lo = -10, hi = 10;
  for (let i = 0; i < 100; i++) {
    const m = (lo + hi) / 2;
    if (cdf(m) < p) lo = m; else hi = m;
  }
  return (lo + hi) / 2;
}
// The distance a normal fit of the lower tail expects FAR of the pairs below,
// fitted on a normal probability plot as bench/calibrate_scores does.
function threshold(distances) {
  const d = [...distances].sort((x, y) => x - y);
  const n = d.length, tail = Math.max(10, Math.floor(n * TAIL));
  let sz = 0, sd = 0, szz = 0, szd = 0;
  for (let i = 0; i < tail; i++) {
    const z = quantile((i + 0.5) / n);
    sz += z, sd += d[i], szz += z * z, szd += z * d[i];
  }
  const slope = (tail * szd - sz * sd) / (tail * szz - sz * sz);
  return (sd - slope * sz) / tail + slope * quantile(FAR);
}

// Pairs of faces certainly of different people: table photos of people no
// same-person pair joins, faces within one group photo, and faces of other
// folders against the table photos.
function differentDistances(version, descriptor) {
  const all = faces(version).filter((f) => (inTables(f) ? f.i === 0 : true));
  const out = [];
  for (let x = 0; x < all.length; x++)
    for (let y = x + 1; y < all.length; y++) {
      const a = all[x], b = all[y];
      let different;
      if (a.folder !== b.folder) different = true;
      else if (inTables(a) || inTables(b)) different = inTables(a) && inTables(b) && find(a.photo) !== find(b.photo);
      else different = a.photo === b.photo;
      if (!different) continue;
      const va = vector(version, a.photo, a.i, descriptor), vb = vector(version, b.photo, b.i, descriptor);
      if (va && vb) out.push(distance(va, vb, descriptor));
    }
  return out;
}

// [column, table, version of the first photo, version of the second]
const sets = [
  ['pivot', 'pivot', 'photo', 'photo'], ['master', 'master', 'photo', 'photo'],
  ['grey 0.8', 'pivot', 'grey80', 'grey80'], ['grey 0.7', 'pivot', 'grey70', 'grey70'],
  ['photo vs grey 0.8', 'pivot', 'photo', 'grey80'],
  ['photo vs mirrored', 'pivot', 'photo', 'mirror'], ['photo vs 80-px face', 'pivot', 'photo', 'small80'],
];
// The share of the pivot table's pairs one best threshold judges right, as
// the table's own columns give it for other face models.
function bestAccuracy(descriptor) {
  const judged = tables.pivot.map((p) => {
    const a = vector('photo', p.a, 0, descriptor), b = vector('photo', p.b, 0, descriptor);
    return a && b ? { d: distance(a, b, descriptor), same: p.same } : null;
  }).filter(Boolean);
  let best = 0;
  for (const { d: cut } of judged)
    best = Math.max(best, judged.filter((j) => (j.d <= cut) === j.same).length / tables.pivot.length);
  return `${(100 * best).toFixed(1)}%`;
}

console.log(`| descriptor | threshold | different pairs (below) | ${sets.map((s) => s[0]).join(' | ')} | pivot, best threshold |`);
console.log(`|---|---|---|${sets.map(() => '---').join('|')}|---|`);
for (const descriptor of descriptors) {
  const different = differentDistances('photo', descriptor);
  const at = threshold(different);
  const cells = sets.map(([, table, va, vb]) => {
    let accepted = 0, same = 0, unscored = 0, falseAccepts = 0;
    for (const p of tables[table]) {
      const a = vector(va, p.a, 0, descriptor), b = vector(vb, p.b, 0, descriptor);
      if (!a || !b) {
        if (p.same) unscored++;
        continue;
      }
      const close = distance(a, b, descriptor) <= at;
      if (p.same) same++, accepted += close;
      else falseAccepts += close;
    }
    return `${accepted}/${same + unscored}` + (unscored ? ` (${unscored} no face)` : '') +
      (falseAccepts ? `, ${falseAccepts} false` : '');
  });
  const below = different.filter((d) => d <= at).length;
  console.log(`| ${descriptor} | ${at.toFixed(3)} | ${different.length} (${below}) | ${cells.join(' | ')} | ${bestAccuracy(descriptor)} |`);
}
