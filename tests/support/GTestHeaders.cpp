// Nothing of its own: in the sanitizer build its target precompiles
// GoogleTest's headers, which every test executable then reuses.
