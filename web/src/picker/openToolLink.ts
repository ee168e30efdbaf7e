import { openExternalTab } from '../boot/desktop';
import { bootstrapBackend } from '../server/bootstrapBackend';

/**
 * Opens a tool's external link. A bare path belongs to the processing server:
 * resolved against the page it would point into the application itself, which
 * the opener refuses.
 */
export async function openToolLink(link: string): Promise<void> {
  try {
    const target =
      link.startsWith('/') && !link.startsWith('//') ? new URL(link, await bootstrapBackend()).href : link;
    await openExternalTab(target);
  } catch (error) {
    console.error('Failed to open tool link:', error);
  }
}
