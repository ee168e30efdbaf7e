/** Shown while a route's chunk or its translations are on their way. */
export function LoadingView() {
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        minHeight: '100vh',
        background: 'var(--mantine-color-body, Canvas)',
      }}
    >
      Loading...
    </div>
  );
}
