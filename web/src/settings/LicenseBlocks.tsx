import { Code, Loader, Table, Text } from '@mantine/core';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { fetchBundledText, fetchLicenseTable, type BundledText, type LicenseTable } from './bundledText';

export const FRONTEND_LICENSES_FILE = 'licenses/frontend-licenses.json';
export const BACKEND_LICENSES_FILE = 'licenses/backend-licenses.json';

function useLoaded<T>(load: () => Promise<T>): T | null {
  const [value, setValue] = useState<T | null>(null);
  useEffect(() => {
    let live = true;
    void load().then((result) => live && setValue(result));
    return () => {
      live = false;
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps -- loads once when shown
  }, []);
  return value;
}

function Missing({ file }: { file: string }) {
  const { t } = useTranslation();
  return (
    <Text c="dimmed">
      {t('settings.about.missingFile', 'This build does not include {{file}}.', { file })}
    </Text>
  );
}

/** A text file of the build, or the note that it is missing. */
export function BundledTextFile({ file }: { file: string }) {
  const loaded = useLoaded<BundledText>(() => fetchBundledText(file));
  if (!loaded) return <Loader size="sm" />;
  if (loaded.kind === 'missing') return <Missing file={file} />;
  return (
    <Code block style={{ whiteSpace: 'pre-wrap', maxHeight: 400, overflow: 'auto' }}>
      {loaded.text}
    </Code>
  );
}

/** A table of packages with their versions and licences. */
export function LicenseTableView({ file }: { file: string }) {
  const { t } = useTranslation();
  const loaded = useLoaded<LicenseTable>(() => fetchLicenseTable(file));
  if (!loaded) return <Loader size="sm" />;
  if (loaded.kind === 'missing') return <Missing file={file.split('/').pop() ?? file} />;
  if (loaded.kind === 'failed') {
    return <Text c="red">{t('settings.about.licensesFailed', 'Failed to load third-party licenses')}</Text>;
  }
  return (
    <Table striped withTableBorder>
      <Table.Thead>
        <Table.Tr>
          <Table.Th>{t('settings.about.module', 'Module')}</Table.Th>
          <Table.Th>{t('settings.about.version', 'Version')}</Table.Th>
          <Table.Th>{t('settings.about.license', 'License')}</Table.Th>
        </Table.Tr>
      </Table.Thead>
      <Table.Tbody>
        {loaded.rows.map((row) => (
          <Table.Tr key={`${row.module}@${row.version}`}>
            <Table.Td>{row.module}</Table.Td>
            <Table.Td>{row.version}</Table.Td>
            <Table.Td>{row.license}</Table.Td>
          </Table.Tr>
        ))}
      </Table.Tbody>
    </Table>
  );
}
