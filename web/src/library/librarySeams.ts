import type { ComponentType } from 'react';

import { createSeam } from '../lib/createSeam';

/** The phone upload dialog; the phone transfer registers it. */
export const phoneUploadSeam = createSeam<ComponentType<{ onClose: () => void }> | null>(null);
