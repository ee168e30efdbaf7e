// "Request signatures": the selected file, the participants, an optional due
// date and how the signatures will look.
import {
  Button,
  Group,
  MultiSelect,
  NumberInput,
  Stack,
  Switch,
  Text,
  TextInput,
  Title,
} from '@mantine/core';
import { DateInput } from '@mantine/dates';
import '@mantine/dates/styles.css';
import { ArrowLeft } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import { useFileSelectors, useFileState } from '../../files/model';
import { useFrameFiles } from '../../services/seams/frameFiles';
import { showToast } from '../../ui/toasts/toastStore';
import { chosenAppearance, createSessionForm, requestTarget, type AppearanceSettings } from './requestForms';
import { useUserChoices } from './useUserChoices';
import { postForm } from './workspaceApi';

const INITIAL_APPEARANCE: AppearanceSettings = {
  showSignature: false,
  pageNumber: 1,
  reason: '',
  location: '',
  showLogo: true,
  includeSummaryPage: false,
};

export function AppearanceFields({
  value,
  onChange,
}: {
  value: AppearanceSettings;
  onChange: (next: AppearanceSettings) => void;
}) {
  const { t } = useTranslation();
  const set = (patch: Partial<AppearanceSettings>) => onChange({ ...value, ...patch });
  return (
    <Stack gap="xs">
      <Switch
        label={t('signing.appearance.visible', 'Show a visible signature')}
        checked={!!value.showSignature}
        onChange={(event) => set({ showSignature: event.currentTarget.checked })}
      />
      {value.showSignature && (
        <>
          <NumberInput
            label={t('certSign.pageNumber', 'Page Number')}
            min={1}
            allowDecimal={false}
            value={value.pageNumber ?? 1}
            onChange={(page) => set({ pageNumber: Math.max(1, Math.floor(Number(page) || 1)) })}
          />
          <TextInput
            label={t('certSign.reason', 'Reason')}
            value={value.reason ?? ''}
            onChange={(event) => set({ reason: event.currentTarget.value })}
          />
          <TextInput
            label={t('certSign.location', 'Location')}
            value={value.location ?? ''}
            onChange={(event) => set({ location: event.currentTarget.value })}
          />
          <Switch
            label={t('certSign.showLogo', 'Show Vasten Quire Logo')}
            checked={!!value.showLogo}
            onChange={(event) => set({ showLogo: event.currentTarget.checked })}
          />
        </>
      )}
      <Switch
        label={t('signing.summaryPage', 'Include Signature Summary Page')}
        checked={!!value.includeSummaryPage}
        onChange={(event) => set({ includeSummaryPage: event.currentTarget.checked })}
      />
    </Stack>
  );
}

export function CreateRequest({ onDone }: { onDone: () => void }) {
  const { t } = useTranslation();
  const { files } = useFrameFiles();
  const selected = useFileState((state) => state.ui.selectedFileIds);
  const selectors = useFileSelectors();
  const userChoices = useUserChoices();
  const [chosen, setChosen] = useState<string[]>([]);
  const [dueDate, setDueDate] = useState<string | null>(null);
  const [appearance, setAppearance] = useState<AppearanceSettings>(INITIAL_APPEARANCE);
  const [busy, setBusy] = useState(false);
  const target = requestTarget(files, selected);

  const submit = async () => {
    if (!target) return;
    setBusy(true);
    try {
      const file = selectors.getFile(target.id);
      if (!file) throw new Error('The file is not loaded');
      await postForm(
        '/sessions',
        createSessionForm({
          file,
          documentName: target.name,
          participantUserIds: chosen,
          dueDate,
          appearance: chosenAppearance(appearance),
        }),
      );
      showToast({ alertType: 'success', title: t('signing.sent', 'Signing request sent') });
      onDone();
    } catch {
      showToast({ alertType: 'error', title: t('signing.sendFailed', 'Failed to create signing request') });
    } finally {
      setBusy(false);
    }
  };
  return (
    <Stack gap="md" maw={520} data-testid="signing-create-form">
      <Group>
        <Button variant="subtle" leftSection={<ArrowLeft size={16} />} onClick={onDone}>
          {t('signing.back', 'Back')}
        </Button>
        <Title order={3}>{t('signing.request', 'Request signatures')}</Title>
      </Group>
      <Text size="sm">
        {target ? target.name : t('signing.chooseFile', 'Select one file in the workbench first.')}
      </Text>
      <MultiSelect
        label={t('signing.participants', 'Participants')}
        data={userChoices}
        value={chosen}
        onChange={setChosen}
        searchable
        data-testid="signing-participants"
      />
      <DateInput
        label={t('signing.dueDate', 'Due date')}
        value={dueDate}
        onChange={setDueDate}
        valueFormat="YYYY-MM-DD"
        minDate={new Date()}
        clearable
        data-testid="signing-due-date"
      />
      <AppearanceFields value={appearance} onChange={setAppearance} />
      <Button
        disabled={!target || chosen.length === 0 || busy}
        onClick={() => void submit()}
        data-testid="signing-send"
      >
        {t('signing.send', 'Send request')}
      </Button>
    </Stack>
  );
}
