import { translate } from '../i18n/translate';

/**
 * Shown while a route's chunk or its translations are on their way. Not a hook:
 * while the translations themselves load, the lookup answers the English text.
 */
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
      {translate('loading', 'Loading...')}
    </div>
  );
}
