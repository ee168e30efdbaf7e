// What a form's script may do outside the page (open an address, save, print, mail,
// submit) follows the user: one such effect for the click or key press that ran the
// script, none for a script that ran without one. A script repeating getURL would
// otherwise open as many browser tabs, or write as many files, as it likes.
import type { ScriptHost } from './interpreter';

export const EFFECT_REFUSED =
  '[PDF JS] Execution blocked: a script may do one outward action per click or key press';

/**
 * The host for one run of a script. `byUser` tells whether a click or key press of the
 * user ran it. Further effects are refused and logged once; an address the host refuses
 * anyway uses up nothing.
 */
export function oneEffectPerUserAction(
  host: ScriptHost,
  byUser: boolean,
  opens: (url: string) => boolean,
): ScriptHost {
  let left = byUser ? 1 : 0;
  let reported = false;
  const allowed = (): boolean => {
    if (left > 0) {
      left -= 1;
      return true;
    }
    if (!reported) {
      reported = true;
      host.log(EFFECT_REFUSED);
    }
    return false;
  };
  return {
    ...host,
    print: () => {
      if (allowed()) host.print();
    },
    save: () => {
      if (allowed()) host.save();
    },
    openUrl: (url) => {
      if (!opens(url) || allowed()) host.openUrl(url);
    },
  };
}
