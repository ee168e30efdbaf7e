import { lazy, Suspense, useEffect, useRef, useState } from 'react';

import { useFileContext } from '../../files/model/hooks';
import type { FileContextValue } from '../../files/model/FileContextProvider';
import { addBrandClickListener } from '../../services/rail/brandMark';
import { useAppConfig } from '../../server/AppConfigProvider';
import { createClickCounter } from './brandClicks';
import { choosePageImages, type GameFile } from './pageImages';

const BrickGame = lazy(() => import('./BrickGame'));
// The page drawing it needs loads with the game, not with the application's first paint.
const pageImageLoader = () => import('./pageImageLoader');

/** The open PDFs in workbench order, with their page counts and existing thumbnails. */
async function gameFiles({ store, files }: FileContextValue): Promise<GameFile[]> {
  const { ids, byId } = store.getState().files;
  const found = ids.flatMap((id) => {
    const stub = byId[id];
    return stub && stub.type === 'application/pdf' ? [stub] : [];
  });
  return Promise.all(
    found.map(async (stub) => {
      const pages = stub.processedFile?.pages ?? [];
      const known = stub.processedFile?.totalPages ?? pages.length;
      const file = files.get(stub.id);
      return {
        fileId: stub.id,
        pageCount: known > 0 ? known : file ? await (await pageImageLoader()).countPages(file) : 1,
        thumbnail: stub.thumbnailUrl ?? stub.processedFile?.thumbnailUrl,
        pageThumbnails: pages.map((page) => page.thumbnail),
      };
    }),
  );
}

interface Opened {
  origin: DOMRect | null;
  images: string[];
}

/** Opens the hidden game on a flurry of brand clicks, when the server allows it. */
export function GameLauncher() {
  const { config } = useAppConfig();
  const fileContext = useFileContext();
  const [opened, setOpened] = useState<Opened | null>(null);
  const generation = useRef(0);
  const enabled = config?.enableEasterEggs === true;
  const context = useRef(fileContext);
  context.current = fileContext;

  useEffect(() => {
    if (!enabled) return;
    const counter = createClickCounter();
    return addBrandClickListener((at) => {
      if (!counter.click(at)) return;
      generation.current += 1;
      const mine = generation.current;
      const origin = document.querySelector('[data-brand-mark]')?.getBoundingClientRect() ?? null;
      setOpened({ origin, images: [] });
      const isCurrent = () => generation.current === mine;
      void Promise.all([gameFiles(context.current), pageImageLoader()]).then(([files, { loadPageImages }]) =>
        loadPageImages(
          choosePageImages(files),
          (id) => context.current.files.get(id),
          (image) =>
            setOpened((current) =>
              current && isCurrent() ? { ...current, images: [...current.images, image] } : current,
            ),
          isCurrent,
        ),
      );
    });
  }, [enabled]);

  if (!opened) return null;
  return (
    <Suspense fallback={null}>
      <BrickGame
        origin={opened.origin}
        images={opened.images}
        onClose={() => {
          generation.current += 1;
          setOpened(null);
        }}
      />
    </Suspense>
  );
}
