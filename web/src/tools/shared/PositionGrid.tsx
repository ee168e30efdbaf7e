import { SimpleGrid, UnstyledButton } from '@mantine/core';
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';

/** Positions 1..9 read row by row from the top-left corner (page numbers). */
export const TOP_DOWN_POSITIONS: readonly number[] = [1, 2, 3, 4, 5, 6, 7, 8, 9];
/** Positions 1..9 read row by row from the bottom-left corner (stamps). */
export const BOTTOM_UP_POSITIONS: readonly number[] = [7, 8, 9, 4, 5, 6, 1, 2, 3];

export interface PositionGridProps {
  value: number;
  onChange: (position: number) => void;
  /** The nine position numbers as laid out on screen, top row first. */
  layout?: readonly number[];
  disabled?: boolean;
  /** Drawn under the grid, e.g. a preview of the page the positions refer to. */
  background?: ReactNode;
  /** Colour of the position labels, chosen against the background. */
  labelColor?: string;
}

function positionName(t: ReturnType<typeof useTranslation>['t'], index: number): string {
  const names = [
    t('positionGrid.topLeft', 'Top left'),
    t('positionGrid.topCenter', 'Top center'),
    t('positionGrid.topRight', 'Top right'),
    t('positionGrid.middleLeft', 'Middle left'),
    t('positionGrid.center', 'Center'),
    t('positionGrid.middleRight', 'Middle right'),
    t('positionGrid.bottomLeft', 'Bottom left'),
    t('positionGrid.bottomCenter', 'Bottom center'),
    t('positionGrid.bottomRight', 'Bottom right'),
  ];
  return names[index] ?? '';
}

/** A 3 × 3 choice of where on the page something goes, optionally over a page preview. */
export function PositionGrid({
  value,
  onChange,
  layout = TOP_DOWN_POSITIONS,
  disabled,
  background,
  labelColor = 'inherit',
}: PositionGridProps) {
  const { t } = useTranslation();
  return (
    <div style={{ position: 'relative', width: '100%', maxWidth: 240, aspectRatio: '210 / 297' }}>
      {background ? <div style={{ position: 'absolute', inset: 0 }}>{background}</div> : null}
      <SimpleGrid
        cols={3}
        spacing={4}
        verticalSpacing={4}
        role="radiogroup"
        aria-label={t('positionGrid.label', 'Position')}
        style={{ position: 'absolute', inset: 0, gridTemplateRows: 'repeat(3, 1fr)' }}
      >
        {layout.map((position, index) => {
          const selected = position === value;
          return (
            <UnstyledButton
              key={position}
              role="radio"
              aria-checked={selected}
              aria-label={positionName(t, index)}
              data-position={position}
              disabled={disabled}
              onClick={() => onChange(position)}
              style={{
                border: `2px ${selected ? 'solid' : 'dashed'} var(--mantine-color-blue-${selected ? 6 : 3})`,
                borderRadius: 4,
                background: selected ? 'rgba(34, 139, 230, 0.25)' : 'transparent',
                color: labelColor,
                fontWeight: 600,
                display: 'flex',
                alignItems: 'center',
                justifyContent: 'center',
                opacity: disabled ? 0.5 : 1,
              }}
            >
              {position}
            </UnstyledButton>
          );
        })}
      </SimpleGrid>
    </div>
  );
}
