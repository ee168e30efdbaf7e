import type { TarnwellFileStub } from '../../files/model';
import { DocumentView } from './DocumentView';

export function EditingDocumentView({
  file,
  contentKey,
}: {
  file: File;
  stub?: TarnwellFileStub;
  contentKey: string;
}) {
  return <DocumentView file={file} contentKey={contentKey} />;
}
