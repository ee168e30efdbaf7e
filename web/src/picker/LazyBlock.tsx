import { useEffect, useRef, useState, type ReactNode } from 'react';

const MARGIN_PX = 300;

export function estimatedBlockHeight(toolCount: number): number {
  return 32 + 44 * toolCount;
}

interface LazyBlockProps {
  toolCount: number;
  /** The scrolling list the block lives in; the view itself when absent. */
  root: HTMLElement | null;
  label: string;
  children: ReactNode;
}

/**
 * A subcategory block drawn only once it nears the visible part of the list
 * (or is clicked or focused); until then a placeholder keeps the scroll height right.
 */
export function LazyBlock({ toolCount, root, label, children }: LazyBlockProps) {
  const [shown, setShown] = useState(typeof IntersectionObserver === 'undefined');
  const placeholder = useRef<HTMLDivElement>(null);
  const content = useRef<HTMLDivElement>(null);
  const focusAfterShow = useRef(false);

  useEffect(() => {
    const element = placeholder.current;
    if (shown || !element) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setShown(true);
      },
      { root, rootMargin: `${MARGIN_PX}px 0px ${MARGIN_PX}px 0px` },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [shown, root]);

  useEffect(() => {
    if (!shown || !focusAfterShow.current) return;
    focusAfterShow.current = false;
    content.current?.querySelector<HTMLElement>('a, button')?.focus();
  }, [shown]);

  if (!shown) {
    const reveal = () => {
      focusAfterShow.current = true;
      setShown(true);
    };
    return (
      <div
        ref={placeholder}
        className="vq-picker-placeholder"
        data-subcategory-block
        style={{ height: estimatedBlockHeight(toolCount) }}
        tabIndex={0}
        role="group"
        aria-label={label}
        aria-busy
        onClick={reveal}
        onFocus={reveal}
      />
    );
  }
  return (
    <section ref={content} aria-label={label} className="vq-picker-section" data-subcategory-block>
      {children}
    </section>
  );
}
