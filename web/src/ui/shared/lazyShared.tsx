import { lazy } from 'react';

// Small shared pieces, each fetched on first use.
export const Banner = lazy(() => import('./Banner'));
export const EmptyStateBlock = lazy(() => import('./EmptyStateBlock'));
export const StatusBadge = lazy(() => import('./StatusBadge'));
export const InfoTooltip = lazy(() => import('./InfoTooltip'));
export const WordMark = lazy(() => import('./WordMark'));
export const CoverOverlay = lazy(() => import('./CoverOverlay'));
