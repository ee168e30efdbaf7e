import { Button, FileButton } from '@mantine/core';
import { useTranslation } from 'react-i18next';

export interface FileUploadButtonProps {
  file: File | null;
  onChange: (file: File | null) => void;
  /** Accepted types, as the browser's file input takes them. */
  accept?: string;
  placeholder?: string;
  disabled?: boolean;
}

/** Chooses one extra file for a tool setting, such as a certificate or an image. */
export function FileUploadButton({ file, onChange, accept, placeholder, disabled }: FileUploadButtonProps) {
  const { t } = useTranslation();
  return (
    <FileButton onChange={onChange} accept={accept} disabled={disabled}>
      {(props) => (
        <Button variant="default" fullWidth disabled={disabled} {...props}>
          {file?.name ?? placeholder ?? t('fileUpload.chooseFile', 'Choose File')}
        </Button>
      )}
    </FileButton>
  );
}
