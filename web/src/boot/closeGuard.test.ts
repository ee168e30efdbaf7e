import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { PendingWrites } from '../files/store/pendingWrites';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { CLOSE_REQUESTED_EVENT, finishBeforeClose } from './closeGuard';

function deferred() {
  let settle: (fail?: Error) => void = () => undefined;
  const promise = new Promise<void>((resolve, reject) => {
    settle = (fail) => (fail ? reject(fail) : resolve());
  });
  return { promise, settle };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('closing the window while files are being stored', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge({ label: 'main-2', responses: { 'plugin:window|destroy': { value: null } } });
  });
  afterEach(removeFakeBridge);

  it.each([
    ['lands', undefined],
    ['fails', new Error('quota')],
  ])('closes its own window only once every pending write has settled (the last one %s)', async (_, fail) => {
    const writes = new PendingWrites();
    const [first, second] = [deferred(), deferred()];
    void writes.track(first.promise);
    writes.track(second.promise).catch(() => undefined);
    await finishBeforeClose(() => writes.settled());

    fake.emit(CLOSE_REQUESTED_EVENT, {});
    fake.emit(CLOSE_REQUESTED_EVENT, {});
    first.settle();
    await flush();
    expect(fake.callsOf('plugin:window|destroy')).toHaveLength(0);
    second.settle(fail);
    await flush();
    expect(fake.callsOf('plugin:window|destroy').map((call) => call.args)).toEqual([{ label: 'main-2' }]);
  });

  it('closes at once when nothing is being written', async () => {
    await finishBeforeClose(() => new PendingWrites().settled());
    fake.emit(CLOSE_REQUESTED_EVENT, {});
    await flush();
    expect(fake.callsOf('plugin:window|destroy')).toHaveLength(1);
  });
});
