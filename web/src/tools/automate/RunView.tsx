import { Group, Loader, Progress, Stack, Text, ThemeIcon } from '@mantine/core';
import { Check, Circle } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export type StepStatus = { status: 'pending' | 'running' | 'completed' } | { status: 'error'; error: string };

interface RunViewProps {
  name: string;
  stepNames: readonly string[];
  statuses: readonly StepStatus[];
  running: boolean;
}

function StatusMark({ status }: { status: StepStatus['status'] }) {
  if (status === 'completed')
    return (
      <ThemeIcon size="sm" color="green" variant="light" aria-label="done">
        <Check size={12} />
      </ThemeIcon>
    );
  if (status === 'error')
    return (
      <Text c="red" fw={700} size="sm" w={22} ta="center">
        ✕
      </Text>
    );
  if (status === 'running') return <Loader size={16} />;
  return <Circle size={16} color="var(--mantine-color-gray-5)" />;
}

/** The chain about to run, and while it runs how far it got. */
export function RunView({ name, stepNames, statuses, running }: RunViewProps) {
  const { t } = useTranslation();
  const done = statuses.filter((entry) => entry.status === 'completed').length;
  const current = Math.min(done + (running ? 1 : 0), stepNames.length);
  return (
    <Stack gap="xs" data-testid="automation-run">
      <Text fw={600}>{name || t('automate.sequence.unnamed', 'Unnamed Automation')}</Text>
      <Text size="xs" c="dimmed">
        {t('automate.sequence.steps', '{{count}} steps', { count: stepNames.length })}
      </Text>
      {running && (
        <Stack gap={4}>
          <Text size="xs">
            {t('automate.sequence.progress', 'Progress: {{current}}/{{total}}', {
              current,
              total: stepNames.length,
            })}
          </Text>
          <Progress value={stepNames.length ? (100 * done) / stepNames.length : 0} size="sm" />
        </Stack>
      )}
      {stepNames.map((stepName, index) => {
        const entry = statuses[index] ?? { status: 'pending' as const };
        return (
          <Stack
            key={`${index}-${stepName}`}
            gap={2}
            data-testid="automation-run-step"
            data-status={entry.status}
          >
            <Group gap="xs" wrap="nowrap">
              <Text size="xs" c="dimmed" w={18}>
                {index + 1}
              </Text>
              <StatusMark status={entry.status} />
              <Text
                size="sm"
                fw={entry.status === 'running' ? 700 : 400}
                c={entry.status === 'running' ? 'blue' : undefined}
              >
                {stepName}
              </Text>
            </Group>
            {entry.status === 'error' && (
              <Text size="xs" c="red" pl={48}>
                {entry.error}
              </Text>
            )}
          </Stack>
        );
      })}
    </Stack>
  );
}
