import { lazy, Suspense, useEffect, useState, type ComponentType } from 'react';

/**
 * A dialog whose code loads when it is first opened, then stays mounted so its closing
 * transition still plays. Once loaded it mounts closed for one commit, so its opening
 * transition plays as it would for a dialog mounted from the start.
 */
export function lazyDialog<P extends { opened: boolean }>(
  load: () => Promise<ComponentType<P>>,
): ComponentType<P> {
  // A lazy component's props are the loaded one's; the library's types lose that for a generic P.
  const Loaded = lazy(async () => ({ default: await load() })) as unknown as ComponentType<P>;
  function Settling(props: P) {
    const [settled, setSettled] = useState(false);
    useEffect(() => setSettled(true), []);
    return <Loaded {...props} opened={settled && props.opened} />;
  }
  return function LazyDialog(props: P) {
    const [wanted, setWanted] = useState(props.opened);
    if (props.opened && !wanted) setWanted(true);
    if (!wanted) return null;
    return (
      <Suspense fallback={null}>
        <Settling {...props} />
      </Suspense>
    );
  };
}
