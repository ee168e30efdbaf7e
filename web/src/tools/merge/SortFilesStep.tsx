import { ActionIcon, Button, Group, Select, Tooltip } from '@mantine/core';
import { ArrowDownAZ, ArrowUpZA } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileActions, useFileSelectors, useFileState } from '../../files/model/hooks';
import { sortedWorkbenchOrder, type MergeSortKey } from './sortFiles';

/** Sorts the workbench itself, since Merge follows the workbench order. */
export function SortFilesStep({ disabled }: { disabled?: boolean }) {
  const { t } = useTranslation();
  const [key, setKey] = useState<MergeSortKey>('name');
  const [ascending, setAscending] = useState(true);
  const ids = useFileState((state) => state.files.ids);
  const selectors = useFileSelectors();
  const actions = useFileActions();
  const sort = () => {
    const records = selectors
      .getTarnwellFileStubs(ids)
      .map((stub) => ({ id: stub.id, name: stub.name, lastModified: stub.lastModified }));
    actions.reorderFiles(sortedWorkbenchOrder(ids, records, key, ascending));
  };
  return (
    <Group gap="xs" wrap="nowrap" align="flex-end">
      <Select
        style={{ flex: 1 }}
        label={t('merge.sortBy', 'Sort by')}
        value={key}
        allowDeselect={false}
        disabled={disabled}
        onChange={(value) => value && setKey(value as MergeSortKey)}
        data={[
          { value: 'name', label: t('merge.sortByName', 'File Name') },
          { value: 'dateModified', label: t('merge.sortByDate', 'Date Modified') },
        ]}
      />
      <Tooltip label={ascending ? t('merge.ascending', 'Ascending') : t('merge.descending', 'Descending')}>
        <ActionIcon
          size="lg"
          variant="light"
          disabled={disabled}
          aria-label={ascending ? t('merge.ascending', 'Ascending') : t('merge.descending', 'Descending')}
          onClick={() => setAscending((now) => !now)}
        >
          {ascending ? <ArrowDownAZ size={18} /> : <ArrowUpZA size={18} />}
        </ActionIcon>
      </Tooltip>
      <Button variant="light" disabled={disabled} onClick={sort} data-testid="merge-sort">
        {t('merge.sort', 'Sort')}
      </Button>
    </Group>
  );
}
