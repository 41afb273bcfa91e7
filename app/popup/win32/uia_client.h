// UI Automation client interfaces that MinGW-w64 does not declare. Only
// what the caret lookup calls is declared with its real parameters; the
// other methods up to the last one used keep their places in the method
// table in the order Microsoft documents for UIAutomationClient.h, and are
// never called. Declared from Microsoft's documentation of the UI
// Automation client API (IUIAutomation, IUIAutomation2,
// IUIAutomationElement, IUIAutomationTextPattern, IUIAutomationTextPattern2,
// IUIAutomationTextRange, IUIAutomationTextRangeArray).
#pragma once

#include "common/win32/windows_api.h"

#include <oaidl.h>
#include <unknwn.h>

namespace ql::uia {

// {ff48dba4-60ef-4201-aa87-54103eef594e}
inline constexpr CLSID kClsidCUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// {e22ad333-b25f-460c-83d0-0581107395c9}: Windows 8 and later
inline constexpr CLSID kClsidCUIAutomation8 = {0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
// {30cbe57d-d9d0-452a-ab13-7ac5ac4825ee}
inline constexpr IID kIidIUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
// {34723aff-0c9d-49d0-9896-7ab52df8cd8a}
inline constexpr IID kIidIUIAutomation2 = {0x34723aff, 0x0c9d, 0x49d0, {0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a}};
// {32eba289-3583-42c9-9c59-3b6d9a1e9b6a}
inline constexpr IID kIidIUIAutomationTextPattern = {0x32eba289, 0x3583, 0x42c9, {0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a}};
// {506a921a-fcc9-409f-b23b-37eb74106872}
inline constexpr IID kIidIUIAutomationTextPattern2 = {0x506a921a, 0xfcc9, 0x409f, {0xb2, 0x3b, 0x37, 0xeb, 0x74, 0x10, 0x68, 0x72}};

inline constexpr int kTextPatternId = 10014;
inline constexpr int kTextPattern2Id = 10024;
inline constexpr int kBoundingRectanglePropertyId = 30001;
inline constexpr int kIsPasswordPropertyId = 30019;

enum TextUnit { TextUnit_Character = 0 };
enum TextPatternRangeEndpoint { TextPatternRangeEndpoint_Start = 0, TextPatternRangeEndpoint_End = 1 };

struct IUIAutomationElement : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetRuntimeId() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE FindFirst() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE FindAll() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int propertyId, VARIANT* retVal) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int patternId, REFIID riid, void** patternObject) = 0;
  // Later methods are not declared: nothing here calls them.
};

struct IUIAutomation : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CompareElements() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetRootElement() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE ElementFromPoint() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRootElementBuildCache() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandleBuildCache() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE ElementFromPointBuildCache() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetFocusedElementBuildCache() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewWalker() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_RawViewCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_ControlViewCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_ContentViewCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateCacheRequest() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateFalseCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreatePropertyConditionEx() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateAndCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateAndConditionFromNativeArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateOrCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateOrConditionFromNativeArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateNotCondition() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE AddAutomationEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE RemoveAutomationEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandlerNativeArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE AddPropertyChangedEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE RemovePropertyChangedEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE AddStructureChangedEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE RemoveStructureChangedEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE AddFocusChangedEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE RemoveFocusChangedEventHandler() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE RemoveAllEventHandlers() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE IntNativeArrayToSafeArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE IntSafeArrayToNativeArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE RectToVariant() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE VariantToRect() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE SafeArrayToRectNativeArray() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CreateProxyFactoryEntry() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_ProxyFactoryMapping() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetPropertyProgrammaticName() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetPatternProgrammaticName() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedPatterns() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE PollForPotentialSupportedProperties() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CheckNotSupported() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_ReservedNotSupportedValue() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_ReservedMixedAttributeValue() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessible() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE ElementFromIAccessibleBuildCache() = 0;  // not called here
};

struct IUIAutomation2 : public IUIAutomation {
  virtual HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL* autoSetFocus) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL autoSetFocus) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD* timeout) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD timeout) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD* timeout) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD timeout) = 0;
};

struct IUIAutomationTextRange : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone(IUIAutomationTextRange** clonedRange) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit textUnit) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE FindText() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue() = 0;  // not called here
  // A SAFEARRAY of doubles, four per rectangle: left, top, width, height.
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** boundingRects) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetText() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE Move() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit, int count,
                                                       int* moved) = 0;
  // Later methods are not declared: nothing here calls them.
};

struct IUIAutomationTextRangeArray : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationTextRange** element) = 0;
};

struct IUIAutomationTextPattern : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetSelection(IUIAutomationTextRangeArray** ranges) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection() = 0;  // not called here
};

struct IUIAutomationTextPattern2 : public IUIAutomationTextPattern {
  virtual HRESULT STDMETHODCALLTYPE RangeFromAnnotation() = 0;  // not called here
  virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, IUIAutomationTextRange** range) = 0;
};

}  // namespace ql::uia
