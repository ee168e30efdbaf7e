// @vitest-environment node
import { describe, expect, it } from 'vitest';

import type { BackendStatus } from '../../server/backendStatus';
import { serverGateReason, serverGateText } from './serverGate';

const STATES: Record<string, BackendStatus> = {
  starting: { status: 'starting', baseUrl: null, error: null },
  healthy: { status: 'healthy', baseUrl: 'http://127.0.0.1:9', error: null },
  failed: { status: 'unhealthy', baseUrl: null, error: 'exited' },
  notInstalled: {
    status: 'unhealthy',
    baseUrl: null,
    error: 'No backend JAR found in libs directory.',
    notInstalled: true,
  },
};

describe('server gate', () => {
  it.each([
    ['server tool', 'starting', false, 'Backend starting up...'],
    ['server tool', 'healthy', false, null],
    ['server tool', 'failed', false, 'Backend is unavailable'],
    [
      'server tool',
      'notInstalled',
      false,
      'This tool needs the PDF processing server, which is not installed.',
    ],
    ['in-page tool', 'starting', true, null],
    ['in-page tool', 'healthy', true, null],
    ['in-page tool', 'failed', true, null],
    ['in-page tool', 'notInstalled', true, null],
  ])('%s while the server is %s', (_tool, state, runsInPage, text) => {
    const reason = serverGateReason(STATES[state]!, runsInPage);
    expect(reason === null ? null : serverGateText(reason)).toBe(text);
  });
});
