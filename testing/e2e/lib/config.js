// Paths handed in by CTest: the application binary (with its embedded front
// end) and the stand-in processing server.
export function requiredEnv(name) {
  const value = process.env[name];
  if (!value)
    throw new Error(`${name} is not set; run the scenarios through CTest (testing/e2e/CMakeLists.txt)`);
  return value;
}
