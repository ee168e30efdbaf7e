import type { ComponentType } from 'react';

import { createSeam } from '../../lib/createSeam';

/** The file sidebar, registered by the file library; nothing until then. */
export const fileSidebarSlot = createSeam<ComponentType | null>(null);

export function FileSidebarSlot() {
  const Sidebar = fileSidebarSlot.use();
  return Sidebar ? (
    <div className="vq-file-sidebar" data-tour="file-sidebar">
      <Sidebar />
    </div>
  ) : null;
}
