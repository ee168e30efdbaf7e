import { translate } from '../../i18n/translate';
import { showToast } from '../../ui/toasts/toastStore';

/** Tells the user that a file is open but the browser file store would not keep it. */
export function warnNotStored(name: string, error: unknown): void {
  console.error(`[fileStorage] "${name}" could not be stored:`, error);
  showToast({
    alertType: 'warning',
    title: translate('fileStorage.notStored.title', 'File not saved'),
    body: translate(
      'fileStorage.notStored.body',
      '"{{name}}" could not be saved on this device. It stays open until you close the app; download it to keep a copy.',
      { name },
    ),
    durationMs: 12_000,
  });
}

/** Tells the user that a stored file's bytes can no longer be read. */
export function warnUnreadable(name: string): void {
  showToast({
    alertType: 'warning',
    title: translate('fileStorage.unavailable.title', 'File data is unavailable'),
    body: translate(
      'fileStorage.unavailable.body',
      '"{{name}}" is saved in this browser but its contents can no longer be read. Upload the file again to keep working on it.',
      { name },
    ),
    durationMs: 8_000,
  });
}
