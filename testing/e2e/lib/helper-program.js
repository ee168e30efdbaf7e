// Runs a helper program (the XTest key and drag helpers) in the scenario's
// environment; answers its exit code and everything it wrote.
import { spawn } from 'node:child_process';

export function runProgram(program, args, sandbox) {
  const child = spawn(program, args, { env: sandbox.env(), stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (chunk) => (output += chunk));
  child.stderr.on('data', (chunk) => (output += chunk));
  return new Promise((resolve) => child.on('exit', (code) => resolve({ code, output })));
}
