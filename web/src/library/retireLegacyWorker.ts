const LEGACY_WORKER = '/sw-folder-retry.js';

function scriptPaths(registration: ServiceWorkerRegistration): string[] {
  return [registration.installing, registration.waiting, registration.active]
    .filter((worker): worker is ServiceWorker => worker !== null)
    .map((worker) => new URL(worker.scriptURL).pathname);
}

/** Removes the folder retry worker an earlier build registered; other workers stay. */
export async function retireLegacyWorker(
  container: ServiceWorkerContainer | undefined = navigator.serviceWorker,
): Promise<void> {
  if (!container) return;
  try {
    const registrations = await container.getRegistrations();
    for (const registration of registrations) {
      const paths = scriptPaths(registration);
      if (paths.length > 0 && paths.every((path) => path === LEGACY_WORKER)) await registration.unregister();
    }
  } catch (error) {
    console.warn('Could not retire the legacy folder retry worker', error);
  }
}
