export { ButtonSelector, type ButtonSelectorOption, type ButtonSelectorProps } from './ButtonSelector';
export { NumberInputWithUnit, type NumberInputWithUnitProps } from './NumberInputWithUnit';
export { SliderWithInput, type SliderWithInputProps } from './SliderWithInput';
export { ToggleSwitch, type ToggleSwitchProps } from './ToggleSwitch';
