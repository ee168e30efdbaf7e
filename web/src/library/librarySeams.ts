import type { ComponentType } from 'react';

import { createSeam } from '../services/seams/workbenchSeams';

/** The phone upload dialog; the phone transfer registers it. */
export const phoneUploadSeam = createSeam<ComponentType<{ onClose: () => void }> | null>(null);
