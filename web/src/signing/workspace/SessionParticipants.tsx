// The participants of my session: their statuses, adding more (with an
// optional default reason) and removing one.
import { Badge, Button, CloseButton, Group, MultiSelect, Stack, Text, TextInput } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';

import type { SigningSession } from '../signingItems';
import { participantsBody } from './requestForms';
import { useUserChoices } from './useUserChoices';
import { addParticipants, removeParticipant } from './workspaceApi';

type Run = (work: () => Promise<void>, failure: string) => Promise<boolean>;

export function SessionParticipants({
  session,
  busy,
  run,
}: {
  session: SigningSession;
  busy: boolean;
  run: Run;
}) {
  const { t } = useTranslation();
  const participants = session.participants ?? [];
  const choices = useUserChoices(participants.map((participant) => participant.userId ?? ''));
  const [adding, setAdding] = useState(false);
  const [chosen, setChosen] = useState<string[]>([]);
  const [reason, setReason] = useState('');
  const editable = !session.finalized;

  const add = async () => {
    const done = await run(
      () => addParticipants(session.sessionId, participantsBody(chosen, reason)),
      t('signing.addParticipantsFailed', 'Failed to add participants'),
    );
    if (!done) return;
    setChosen([]);
    setReason('');
    setAdding(false);
  };

  return (
    <Stack gap={4} data-testid="signing-participants-list">
      {participants.map((participant) => {
        const name =
          participant.displayName ?? participant.username ?? String(participant.userId ?? participant.id);
        return (
          <Group key={participant.id} justify="space-between" data-testid="signing-participant">
            <Text size="sm">{name}</Text>
            <Group gap={4}>
              <Badge variant="light">{participant.status}</Badge>
              {editable && participants.length > 1 && (
                <CloseButton
                  size="sm"
                  disabled={busy}
                  aria-label={t('signing.removeParticipant', 'Remove participant')}
                  onClick={() =>
                    void run(
                      () => removeParticipant(session.sessionId, participant.id),
                      t('signing.removeParticipantFailed', 'Failed to remove participant'),
                    )
                  }
                />
              )}
            </Group>
          </Group>
        );
      })}
      {editable && !adding && (
        <Group>
          <Button
            size="xs"
            variant="light"
            onClick={() => setAdding(true)}
            data-testid="signing-add-participants"
          >
            {t('signing.addParticipants', 'Add Participants')}
          </Button>
        </Group>
      )}
      {editable && adding && (
        <Stack gap="xs" maw={520}>
          <MultiSelect
            label={t('signing.participants', 'Participants')}
            data={choices}
            value={chosen}
            onChange={setChosen}
            searchable
          />
          <TextInput
            label={t('signing.defaultReason', 'Default reason (optional)')}
            value={reason}
            onChange={(event) => setReason(event.currentTarget.value)}
          />
          <Group>
            <Button size="xs" disabled={busy || chosen.length === 0} onClick={() => void add()}>
              {t('signing.addParticipants', 'Add Participants')}
            </Button>
            <Button size="xs" variant="default" onClick={() => setAdding(false)}>
              {t('signing.cancel', 'Cancel')}
            </Button>
          </Group>
        </Stack>
      )}
    </Stack>
  );
}
