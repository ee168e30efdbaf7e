import { SAMPLE_NAME, SAMPLE_PATH } from './toolsTour';

type Fetcher = (url: string) => Promise<Response>;

/** The tour's sample document, from the application's own assets. */
export async function fetchSample(fetcher: Fetcher = (url) => fetch(url)): Promise<File> {
  const base = (import.meta.env?.BASE_URL ?? '/').replace(/\/$/, '');
  const reply = await fetcher(`${base}/${SAMPLE_PATH}`);
  if (!reply.ok) throw new Error(`${SAMPLE_PATH} answered ${reply.status}`);
  return new File([await reply.blob()], SAMPLE_NAME, { type: 'application/pdf' });
}

/**
 * Adds the sample and returns the ids it got; a sample that cannot be had is logged and
 * the tour goes on without it.
 */
export async function addSample(
  add: (files: File[]) => Promise<ReadonlyArray<{ fileId: string }>>,
  fetcher?: Fetcher,
): Promise<string[]> {
  try {
    const added = await add([await fetchSample(fetcher)]);
    return added.map((file) => file.fileId);
  } catch (error) {
    console.error('Failed to load sample file:', error);
    return [];
  }
}
