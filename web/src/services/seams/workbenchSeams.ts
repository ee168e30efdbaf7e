// Places other parts of the application fill in. Each answers "nothing there"
// until its owner registers, so the frame can always ask.
import { createSeam } from '../../lib/createSeam';

/** The current view's "Open from computer" action (the file library registers it). */
export const openFromComputerSeam = createSeam<(() => void) | null>(null);

/** Opens the file dialog of the file library; null while there is none. */
export const fileDialogSeam = createSeam<(() => void) | null>(null);

/** How many signing items are unread (the sign menu supplies it). */
export const signingUnreadSeam = createSeam<number>(0);

/** The sign menu, anchored on the trigger it is given (the rail's or the bottom bar's Sign entry). */
export const signMenuSeam = createSeam<
  | import('react').ComponentType<{
      trigger: import('react').ReactElement;
      /** Where the menu opens; a tool chosen in it is reported, so a narrow window can show its panel. */
      position?: 'right-start' | 'top';
      onToolChosen?: () => void;
    }>
  | null
>(null);
