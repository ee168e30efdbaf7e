import { useSyncExternalStore } from 'react';

import type { ViewController, ViewDocument, ViewState } from './viewController';

/** The view's state, drawn again on every change the controller publishes. */
export function useViewState<D extends ViewDocument>(view: ViewController<D>): ViewState<D> {
  return useSyncExternalStore(view.subscribe, view.getState);
}
