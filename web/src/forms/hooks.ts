import { useCallback, useContext, useSyncExternalStore } from 'react';

import {
  FormFillContext,
  FormValueContext,
  type FormFillContextValue,
  type FormValueAccess,
} from './FormFillContext';
import type { FormValues } from './types';

export function useFormFill(): FormFillContextValue {
  const context = useContext(FormFillContext);
  if (!context) throw new Error('useFormFill must be used within a FormFillProvider');
  return context;
}

/** One field's value; re-renders only when that field changes. */
export function useFieldValue(name: string): string {
  const context = useContext(FormValueContext);
  if (!context) throw new Error('useFieldValue must be used within a FormFillProvider');
  const store = context.valueStore;
  const subscribe = useCallback(
    (listener: () => void) => store.subscribeField(name, listener),
    [store, name],
  );
  return useSyncExternalStore(subscribe, () => store.get(name));
}

/** The whole value map; re-renders on every change. */
export function useAllFormValues(): FormValues {
  const context = useContext(FormValueContext);
  if (!context) throw new Error('useAllFormValues must be used within a FormFillProvider');
  const store = context.valueStore;
  const subscribe = useCallback((listener: () => void) => store.subscribe(listener), [store]);
  return useSyncExternalStore(subscribe, () => store.getAll());
}

/** The value store and `setValue` alone; stable for the provider's life. */
export function useFormValueAccess(): FormValueAccess {
  const context = useContext(FormValueContext);
  if (!context) throw new Error('useFormValueAccess must be used within a FormFillProvider');
  return context;
}
