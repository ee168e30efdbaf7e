import { UnstyledButton } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { notifyBrandClick } from '../../services/rail/brandMark';

/** The product's mark: back to the start view; its clicks are counted by listeners. */
export function BrandMark({ onClick }: { onClick: () => void }) {
  const { t } = useTranslation();
  return (
    <UnstyledButton
      className="vq-rail-brand"
      aria-label={t('quickNav.home', 'Vasten Quire')}
      data-brand-mark
      onClick={(event) => {
        // When the user clicked, not when a busy page got round to it.
        notifyBrandClick(event.timeStamp);
        onClick();
      }}
    >
      <img src="/modern-logo/logo-mark.svg" alt="" width={36} height={36} />
    </UnstyledButton>
  );
}
