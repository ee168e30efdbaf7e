import { ActionIcon, Group, NumberInput, Stack, TextInput, Tooltip } from '@mantine/core';
import { ChevronDown, ChevronRight, CornerDownRight, Plus, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';

import { addChild, addSibling, newBookmark, removeNode, updateNode, type OutlineNode } from './outline';

interface OutlineEditorProps {
  nodes: OutlineNode[];
  onChange: (nodes: OutlineNode[]) => void;
  disabled?: boolean;
}

/**
 * The outline can reach a row a render after a key press (the workspace gets it through
 * the workbench view), and an input tied to it would lose the keys typed meanwhile. So
 * typed text shows at once; a title coming back is taken only when the user did not
 * type it.
 */
export function TitleInput({
  label,
  title,
  disabled,
  onTitle,
}: {
  label: string;
  title: string;
  disabled?: boolean;
  onTitle: (title: string) => void;
}) {
  const [draft, setDraft] = useState(title);
  const typed = useRef<string[]>([]);
  useEffect(() => {
    const echo = typed.current.indexOf(title);
    if (echo >= 0) {
      typed.current = typed.current.slice(echo + 1);
      return;
    }
    typed.current = [];
    setDraft(title);
  }, [title]);
  return (
    <TextInput
      size="xs"
      style={{ flex: 1 }}
      aria-label={label}
      disabled={disabled}
      value={draft}
      onChange={(event) => {
        const next = event.currentTarget.value;
        typed.current.push(next);
        setDraft(next);
        onTitle(next);
      }}
    />
  );
}

function NodeRow({
  node,
  depth,
  root,
  onChange,
  disabled,
}: { node: OutlineNode; depth: number; root: OutlineNode[] } & Omit<OutlineEditorProps, 'nodes'>) {
  const { t } = useTranslation();
  return (
    <Stack gap={4} pl={depth * 16}>
      <Group gap={4} wrap="nowrap">
        <ActionIcon
          variant="subtle"
          size="sm"
          disabled={node.children.length === 0}
          aria-label={
            node.expanded
              ? t('editTableOfContents.collapse', 'Collapse')
              : t('editTableOfContents.expand', 'Expand')
          }
          onClick={() => onChange(updateNode(root, node.id, { expanded: !node.expanded }))}
        >
          {node.expanded ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
        </ActionIcon>
        <TitleInput
          label={t('editTableOfContents.bookmarkTitle', 'Bookmark title')}
          disabled={disabled}
          title={node.title}
          onTitle={(title) => onChange(updateNode(root, node.id, { title }))}
        />
        <NumberInput
          size="xs"
          w={70}
          min={1}
          aria-label={t('editTableOfContents.page', 'Page')}
          disabled={disabled}
          value={node.pageNumber}
          onChange={(value) => onChange(updateNode(root, node.id, { pageNumber: Number(value) }))}
        />
        <Tooltip label={t('editTableOfContents.addChild', 'Add child')}>
          <ActionIcon
            variant="subtle"
            size="sm"
            disabled={disabled}
            aria-label={t('editTableOfContents.addChild', 'Add child')}
            onClick={() =>
              onChange(
                addChild(
                  root,
                  node.id,
                  newBookmark(t('editTableOfContents.childBookmark', 'Child bookmark')),
                ),
              )
            }
          >
            <CornerDownRight size={14} />
          </ActionIcon>
        </Tooltip>
        <Tooltip label={t('editTableOfContents.addSibling', 'Add sibling')}>
          <ActionIcon
            variant="subtle"
            size="sm"
            disabled={disabled}
            aria-label={t('editTableOfContents.addSibling', 'Add sibling')}
            onClick={() =>
              onChange(
                addSibling(root, node.id, newBookmark(t('editTableOfContents.newBookmark', 'New bookmark'))),
              )
            }
          >
            <Plus size={14} />
          </ActionIcon>
        </Tooltip>
        <ActionIcon
          variant="subtle"
          color="red"
          size="sm"
          disabled={disabled}
          aria-label={t('editTableOfContents.remove', 'Remove')}
          onClick={() => {
            if (
              window.confirm(
                t('editTableOfContents.confirmRemove', 'Remove this bookmark and all of its children?'),
              )
            ) {
              onChange(removeNode(root, node.id));
            }
          }}
        >
          <Trash2 size={14} />
        </ActionIcon>
      </Group>
      {node.expanded &&
        node.children.map((child) => (
          <NodeRow
            key={child.id}
            node={child}
            depth={depth + 1}
            root={root}
            onChange={onChange}
            disabled={disabled}
          />
        ))}
    </Stack>
  );
}

/** The bookmark tree: titles and pages edited in place; every title is a plain text field. */
export function OutlineEditor({ nodes, onChange, disabled }: OutlineEditorProps) {
  return (
    <Stack gap={4} data-testid="outline-editor">
      {nodes.map((node) => (
        <NodeRow key={node.id} node={node} depth={0} root={nodes} onChange={onChange} disabled={disabled} />
      ))}
    </Stack>
  );
}
