// An HTML file shown as a page that can run no script and load nothing: a frame with
// every sandbox restriction on, fed the markup directly under a policy of its own. A
// frame allowed to run scripts would reach the shell's message handler, which trusts the
// top-level page's address; a remote picture would tell the file's sender that it was
// opened, and when.
import { Button, Stack, Text } from '@mantine/core';
import { useMediaQuery } from '@mantine/hooks';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { withoutNetwork } from './previewPolicy';

export function HtmlPreview({ html, title }: { html: string; title: string }) {
  const { t } = useTranslation();
  const small = useMediaQuery('(max-width: 768px)') ?? false;
  const [shown, setShown] = useState<boolean | null>(null);
  const visible = shown ?? !small;
  return (
    <Stack gap={6} h="100%">
      {small && (
        <Stack gap={4} align="flex-start">
          {!visible && (
            <Text size="sm" c="dimmed">
              {t(
                'viewer.preview.htmlSmall',
                'HTML pages are laid out for desktop widths, so the preview is off by default here.',
              )}
            </Text>
          )}
          <Button size="xs" variant="light" onClick={() => setShown(!visible)}>
            {visible
              ? t('viewer.preview.hideHtml', 'Hide preview')
              : t('viewer.preview.showHtml', 'Show preview anyway')}
          </Button>
        </Stack>
      )}
      {visible && (
        <iframe
          className="vq-preview-html"
          title={title}
          sandbox=""
          srcDoc={withoutNetwork(html)}
          referrerPolicy="no-referrer"
          data-testid="html-preview"
        />
      )}
    </Stack>
  );
}
