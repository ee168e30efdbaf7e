import { Alert, Badge, Group, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { translate } from '../../i18n/translate';
import type { DetectionSummary } from './operation';

export function detectedTypeLabel(type: string): string {
  switch (type) {
    case 'text':
      return translate('autoFormDetection.type.text', 'Text fields');
    case 'checkbox':
      return translate('autoFormDetection.type.checkbox', 'Checkboxes');
    case 'radio':
      return translate('autoFormDetection.type.radio', 'Radio buttons');
    case 'signature':
      return translate('autoFormDetection.type.signature', 'Signatures');
    default:
      return type;
  }
}

/** Counts by type, the largest first. */
export function typeChips(summary: DetectionSummary): [string, number][] {
  return Object.entries(summary.byType).sort(([, a], [, b]) => b - a);
}

export function DetectionResults({ summary }: { summary: DetectionSummary }) {
  const { t } = useTranslation();
  if (summary.total === 0)
    return (
      <Alert
        color="yellow"
        variant="light"
        title={t('autoFormDetection.none', 'No form fields found')}
        data-testid="detection-results"
      >
        {t(
          'autoFormDetection.noneAdvice',
          'Undo this run, switch the sensitivity to Thorough and run the detection again.',
        )}
      </Alert>
    );
  return (
    <Stack gap={6} data-testid="detection-results">
      <Text size="sm" fw={500}>
        {t('autoFormDetection.added', '{{count}} fillable fields added', { count: summary.total })}
      </Text>
      <Group gap={4}>
        {typeChips(summary).map(([type, count]) => (
          <Badge key={type} variant="light">
            {detectedTypeLabel(type)}: {count}
          </Badge>
        ))}
      </Group>
      {summary.pagesWithFields > 1 && (
        <Text size="xs" c="dimmed">
          {t('autoFormDetection.pages', 'Across {{count}} pages.', { count: summary.pagesWithFields })}
        </Text>
      )}
    </Stack>
  );
}
