import { translate } from '../../../i18n/translate';
import type { FormFieldType } from '../../../forms';

/** The designer's name of each field type, as on its buttons. */
export function fieldTypeLabel(type: FormFieldType): string {
  switch (type) {
    case 'text':
      return translate('formDesigner.type.text', 'Text');
    case 'checkbox':
      return translate('formDesigner.type.checkbox', 'Checkbox');
    case 'combobox':
      return translate('formDesigner.type.combobox', 'Dropdown');
    case 'listbox':
      return translate('formDesigner.type.listbox', 'List box');
    case 'radio':
      return translate('formDesigner.type.radio', 'Radio');
    case 'button':
      return translate('formDesigner.type.button', 'Button');
    case 'signature':
      return translate('formDesigner.type.signature', 'Signature');
  }
}
