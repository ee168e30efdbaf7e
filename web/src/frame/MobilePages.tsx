import { Center, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { PreferencesProvider } from '../ui/preferences/PreferencesProvider';
import { ThemeProvider } from '../ui/preferences/ThemeProvider';

// The phone pages themselves arrive with server storage and phone transfer;
// until then each route shows its title inside the providers it will need.
function MobilePlaceholder({ title }: { title: string }) {
  return (
    <PreferencesProvider>
      <ThemeProvider>
        <Center mih="100vh">
          <Text>{title}</Text>
        </Center>
      </ThemeProvider>
    </PreferencesProvider>
  );
}

export function MobileScannerPage() {
  const { t } = useTranslation();
  return <MobilePlaceholder title={t('mobileScanner.title', 'Mobile Scanner')} />;
}

export function MobileSignPage() {
  const { t } = useTranslation();
  return <MobilePlaceholder title={t('mobileSign.title', 'Mobile Sign')} />;
}
