import { ScrollArea } from '@mantine/core';

import { Markdown } from '../../ui/Markdown';

/** The notice's own text, scrolled within the dialog. */
export default function NoticeText({ content }: { content: string }) {
  return (
    <ScrollArea.Autosize mah="50vh" type="auto">
      <div className="vq-login-notice-content">
        <Markdown>{content}</Markdown>
      </div>
    </ScrollArea.Autosize>
  );
}
