#!/usr/bin/env bash
# Times one face descriptor, and the whole largest face of sample1.jpg
# (detection, landmarks, descriptor), both ways in the same run: our
# BM_DescriptorNet and BM_DescribePhoto, and the npm package's own
# JavaScript on @tensorflow/tfjs with its CPU backend or its WebAssembly
# backend (XNNPACK, SIMD; installed into a temporary folder, nothing is
# kept). Prints the mean milliseconds of each and their ratios.
#   bench/face_descriptor_peer.sh [build dir] [cpu|wasm]   (default: build cpu)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
BACKEND=${2:-cpu}
MODEL_DIR=$ROOT/.cache/face-api/model
PHOTO=$ROOT/.cache/face-api/samples/sample1.jpg
ours=$("$BUILD/bench/bench_recognition" --benchmark_filter='BM_DescriptorNet|BM_DescribePhoto' --benchmark_format=csv \
  --benchmark_min_warmup_time=0.5 2>/dev/null)
ours_descriptor=$(awk -F, '/BM_DescriptorNet/ {print $3}' <<<"$ours")
ours_photo=$(awk -F, '/BM_DescribePhoto/ {print $3}' <<<"$ours")
echo "ours (bench_recognition, real time): descriptor $ours_descriptor ms, whole photo $ours_photo ms"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
npm pack --silent @vladmandic/face-api@1.7.15 >/dev/null
tar -xzf ./*.tgz
npm install --silent --no-audit --no-fund @tensorflow/tfjs@4.22.0 @tensorflow/tfjs-backend-wasm@4.22.0 \
  jpeg-js@0.4.4 >/dev/null 2>&1
cat > time.cjs <<'JS'
// The package's Node build asks for the native binding; the plain
// @tensorflow/tfjs with the chosen backend stands in for it.
const Module = require('module');
const resolve = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  return resolve.call(this, request === '@tensorflow/tfjs-node' ? '@tensorflow/tfjs' : request, ...rest);
};
const tf = require('@tensorflow/tfjs');
require('@tensorflow/tfjs-backend-wasm');
const faceapi = require('./package/dist/face-api.node.js');
const fs = require('fs');
const jpeg = require('jpeg-js');

async function mean(runs, work) {
  for (let i = 0; i < 3; i++) await work();
  const start = process.hrtime.bigint();
  for (let i = 0; i < runs; i++) await work();
  return Number(process.hrtime.bigint() - start) / 1e6 / runs;
}

(async () => {
  await tf.setBackend(process.argv[4]);
  await tf.ready();
  await faceapi.nets.faceRecognitionNet.loadFromDisk(process.argv[2]);
  await faceapi.nets.tinyFaceDetector.loadFromDisk(process.argv[2]);
  await faceapi.nets.faceLandmark68Net.loadFromDisk(process.argv[2]);
  const face = tf.fill([1, 150, 150, 3], 128);
  const descriptor = await mean(10, async () => faceapi.nets.faceRecognitionNet.computeFaceDescriptor(face));
  // The photo decoded once; the detector at 608, as our largest size.
  const decoded = jpeg.decode(fs.readFileSync(process.argv[3]), { useTArray: true, formatAsRGBA: false });
  const photo = tf.tensor3d(decoded.data, [decoded.height, decoded.width, 3], 'int32');
  const options = new faceapi.TinyFaceDetectorOptions({ inputSize: 608, scoreThreshold: 0.4 });
  const whole = await mean(5, async () =>
    faceapi.detectSingleFace(photo, options).withFaceLandmarks().withFaceDescriptor());
  console.log(`peer descriptor: ${descriptor.toFixed(1)} ms`);
  console.log(`peer whole photo: ${whole.toFixed(1)} ms`);
})();
JS
peer=$(node time.cjs "$MODEL_DIR" "$PHOTO" "$BACKEND" 2>/dev/null)
peer_descriptor=$(sed -n 's/^peer descriptor: \([0-9.]*\) ms$/\1/p' <<<"$peer")
peer_photo=$(sed -n 's/^peer whole photo: \([0-9.]*\) ms$/\1/p' <<<"$peer")
echo "peer (face-api 1.7.15 on tfjs 4.22.0, $BACKEND backend): descriptor $peer_descriptor ms, whole photo $peer_photo ms"
awk -v od="$ours_descriptor" -v pd="$peer_descriptor" -v op="$ours_photo" -v pp="$peer_photo" \
  'BEGIN { printf "peer / ours: descriptor %.2f, whole photo %.2f\n", pd / od, pp / op }'
