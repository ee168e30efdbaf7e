import { Accordion, Alert, Code, Stack, Table, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { tableText } from '../shared/tableText';
import { reportSections, type InfoResult } from './infoReport';

/** A reply value as text nodes only: whatever a PDF put in its fields is shown, never interpreted. */
function ValueView({ value }: { value: unknown }) {
  if (value === null || value === undefined) return <Text c="dimmed">—</Text>;
  if (typeof value !== 'object') return <Text style={{ wordBreak: 'break-word' }}>{String(value)}</Text>;
  if (Array.isArray(value)) {
    return (
      <Code block style={{ whiteSpace: 'pre-wrap' }}>
        {JSON.stringify(value, null, 2)}
      </Code>
    );
  }
  return (
    <Table withRowBorders={false} verticalSpacing={2}>
      <Table.Tbody>
        {Object.entries(value as Record<string, unknown>).map(([key, entry]) => (
          <Table.Tr key={key}>
            <Table.Td w="40%" valign="top">
              <Text size="sm" fw={500}>
                {key}
              </Text>
            </Table.Td>
            <Table.Td>
              <ValueView value={entry} />
            </Table.Td>
          </Table.Tr>
        ))}
      </Table.Tbody>
    </Table>
  );
}

export function InfoReportView({ results }: { results: readonly InfoResult[] }) {
  const { t } = useTranslation();
  return (
    <Stack gap="sm" p="sm" data-testid="info-report">
      {results.map((result) => (
        <Stack key={result.fileId} gap="xs">
          <Text fw={600}>{result.fileName}</Text>
          {result.error !== null && <Alert color="red">{result.error}</Alert>}
          {result.data !== null && (
            <Accordion multiple variant="separated">
              {reportSections(result.data).map((section) => (
                <Accordion.Item key={section.id} value={section.id}>
                  <Accordion.Control>
                    {tableText(`getPdfInfo.sections.${section.id}`, section.title)}
                  </Accordion.Control>
                  <Accordion.Panel>
                    <ValueView value={section.value} />
                  </Accordion.Panel>
                </Accordion.Item>
              ))}
            </Accordion>
          )}
        </Stack>
      ))}
      {results.some((result) => result.error !== null) && (
        <Text size="sm" c="red">
          {t('getPdfInfo.someFailed', 'Some files could not be processed.')}
        </Text>
      )}
    </Stack>
  );
}
