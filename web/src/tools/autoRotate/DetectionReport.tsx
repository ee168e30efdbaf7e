import { Badge, Group, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import type { FileRotationReport } from './report';
import { fileSummary, methodBadge, pageLine } from './reportTexts';

/** What the detection found, file by file (names only when there are several). */
export function DetectionReport({ reports }: { reports: readonly FileRotationReport[] }) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm" data-testid="auto-rotate-report">
      {reports.map(({ fileName, report }, index) => (
        <Stack key={`${fileName}-${index}`} gap={4}>
          {reports.length > 1 ? <Text fw={600}>{fileName}</Text> : null}
          <Text size="sm">{fileSummary(t, report)}</Text>
          {(report.pages ?? []).map((page) => (
            <Group key={page.pageNumber} gap="xs" wrap="nowrap">
              <Badge size="sm" variant="light">
                {methodBadge(t, page.method)}
              </Badge>
              <Text size="xs">{pageLine(t, page)}</Text>
            </Group>
          ))}
        </Stack>
      ))}
    </Stack>
  );
}
