import { Card, Stack, Text } from '@mantine/core';
import { useTranslation } from 'react-i18next';

import { SPLIT_METHODS, SPLIT_ROUTES, type SplitMethod } from './operation';
import { splitMethodText } from './methods';

export interface SplitMethodCardsProps {
  onChoose: (method: SplitMethod) => void;
  /** Whether the server offers an endpoint key; methods on a disabled one are left out. */
  isEndpointEnabled: (endpointKey: string) => boolean;
  disabled?: boolean;
}

/** The first split step: one card per method the server offers. */
export function SplitMethodCards({ onChoose, isEndpointEnabled, disabled }: SplitMethodCardsProps) {
  const { t } = useTranslation();
  const offered = SPLIT_METHODS.filter((method) => isEndpointEnabled(SPLIT_ROUTES[method].endpointKey));
  return (
    <Stack gap="xs">
      {offered.map((method) => {
        const text = splitMethodText(t, method);
        return (
          <Card
            key={method}
            withBorder
            padding="sm"
            component="button"
            type="button"
            disabled={disabled}
            data-testid={`split-method-${method}`}
            onClick={() => onChoose(method)}
            style={{ cursor: disabled ? 'default' : 'pointer', textAlign: 'left' }}
          >
            <Text size="sm">
              {text.prefix} <strong>{text.name}</strong>
            </Text>
          </Card>
        );
      })}
    </Stack>
  );
}
