// Mounts the workbench's one form session: the viewer, the form bar and the Form Editor
// all read it through the form contexts.
import { useEffect, useLayoutEffect, useState, useSyncExternalStore, type ReactNode } from 'react';

import { defaultFormBackends, type FormBackends } from './backends';
import { FormFillContext, FormValueContext } from './FormFillContext';
import { FormSession } from './formSession';

export interface FormFillProviderProps {
  children: ReactNode;
  /** The two back ends; tests give their own. */
  backends?: FormBackends;
}

export function FormFillProvider({ children, backends = defaultFormBackends }: FormFillProviderProps) {
  const [session] = useState(() => new FormSession(backends));
  useLayoutEffect(() => session.setBackends(backends), [session, backends]);
  useEffect(() => () => session.dispose(), [session]);
  const value = useSyncExternalStore(session.subscribe, session.getSnapshot);
  return (
    <FormValueContext.Provider value={session.access}>
      <FormFillContext.Provider value={value}>{children}</FormFillContext.Provider>
    </FormValueContext.Provider>
  );
}
