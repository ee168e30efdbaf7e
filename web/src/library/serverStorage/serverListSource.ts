import type { AccessedShareLink, ServerFileEntry } from './storageClient';

export interface ServerLists {
  files: ServerFileEntry[] | null;
  links: AccessedShareLink[] | null;
  /** When the list request started: copies stored after it are not in it. */
  listedAt: number;
  /** A pull has ended, with a list or a failure; before that the server part of the library is unknown. */
  answered: boolean;
}

export interface PullOptions {
  links: boolean;
  /** A failure neither warns nor replaces the lists shown (a read ahead of any view). */
  quiet?: boolean;
}

export interface ServerListSource {
  snapshot(): ServerLists;
  subscribe(listener: () => void): () => void;
  /** Lists the server; a pull asked while one runs runs once more after it. */
  pull(options: PullOptions): Promise<void>;
}

export interface ServerListReaders {
  files: () => Promise<ServerFileEntry[]>;
  links: () => Promise<AccessedShareLink[]>;
  warnFiles: (error: unknown) => void;
  warnLinks: (error: unknown) => void;
}

/**
 * The server's file and link lists for every view of the library, kept between
 * visits: a page opened again shows the last lists at once while they are read anew.
 */
export function createServerListSource(readers: ServerListReaders): ServerListSource {
  let state: ServerLists = { files: null, links: null, listedAt: 0, answered: false };
  const listeners = new Set<() => void>();
  let running: Promise<void> | null = null;
  let again: PullOptions | null = null;

  const publish = (next: ServerLists) => {
    state = next;
    for (const listener of [...listeners]) listener();
  };

  const pullOnce = async ({ links: withLinks, quiet }: PullOptions) => {
    const listedAt = Date.now();
    let failed = false;
    const files = await readers.files().catch((error: unknown) => {
      failed = true;
      if (!quiet) readers.warnFiles(error);
      return null;
    });
    const links = withLinks
      ? await readers.links().catch((error: unknown) => {
          failed = true;
          if (!quiet) readers.warnLinks(error);
          return null;
        })
      : null;
    if (quiet && failed) return;
    publish({ files, links, listedAt, answered: true });
  };

  const pull = (options: PullOptions): Promise<void> => {
    if (running) {
      // Merged with any other waiting ask: the links when either wants them, loud when either is.
      again = {
        links: options.links || (again?.links ?? false),
        quiet: (options.quiet ?? false) && (again?.quiet ?? true),
      };
      return running;
    }
    running = (async () => {
      try {
        await pullOnce(options);
      } finally {
        running = null;
      }
      if (again) {
        const next = again;
        again = null;
        await pull(next);
      }
    })();
    return running;
  };

  return {
    snapshot: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    pull,
  };
}

const sources = new WeakMap<object, ServerListSource>();

/** The shared server lists of one application (keyed by its file store). */
export function serverListSourceFor(owner: object, readers: ServerListReaders): ServerListSource {
  let source = sources.get(owner);
  if (!source) {
    source = createServerListSource(readers);
    sources.set(owner, source);
  }
  return source;
}
