import { Badge, Tooltip, UnstyledButton } from '@mantine/core';
import { forwardRef, type ReactNode } from 'react';

export interface RailEntryProps {
  label: string;
  icon: ReactNode;
  active?: boolean;
  disabledReason?: string | null;
  badge?: number;
  ariaLabel?: string;
  onClick?: () => void;
}

/** One entry of the navigation rail: icon over label, with the reason as tooltip when disabled. */
export const RailEntry = forwardRef<HTMLButtonElement, RailEntryProps>(function RailEntry(
  { label, icon, active = false, disabledReason, badge = 0, ariaLabel, onClick },
  ref,
) {
  const disabled = Boolean(disabledReason);
  const button = (
    <UnstyledButton
      ref={ref}
      className="vq-rail-entry"
      data-active={active || undefined}
      aria-current={active ? 'page' : undefined}
      aria-label={ariaLabel ?? label}
      disabled={disabled}
      onClick={onClick}
    >
      <span className="vq-rail-icon">
        {icon}
        {badge > 0 && (
          <Badge className="vq-rail-badge" color="orange" size="xs" circle={badge < 10}>
            {badge}
          </Badge>
        )}
      </span>
      <span className="vq-rail-label">{label}</span>
    </UnstyledButton>
  );
  if (!disabled) return button;
  return (
    <Tooltip label={disabledReason} position="right" withArrow>
      <span>{button}</span>
    </Tooltip>
  );
});
