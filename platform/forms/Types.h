// Plain values of the forms runtime: window handles and message words,
// design positions, fonts, colours, and the runtime's named constants
// (display modes, message-box styles and answers, unload modes, key codes,
// mouse pointers, window messages). The numbers are the classic runtime's,
// because the system's code stores and compares them as numbers.
#pragma once

#include <cstdint>
#include <string>

namespace forms {

// ---------------------------------------------------------------- handles
// Integer window handle of a form or control; 0 is "no window". Handles are
// unique for the process's lifetime (never reused after a window goes).
using HWND = std::int32_t;
// Message words. Wide enough to carry a pointer into the sender's memory,
// which is valid only during a SendMessage.
using WPARAM = std::intptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT = std::uint32_t;

inline constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>((static_cast<std::uint16_t>(lo)) |
                                                          (static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << 16)));
}
inline constexpr int LOWORD(std::intptr_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
inline constexpr int HIWORD(std::intptr_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFF); }
// Signed coordinates packed by MAKELPARAM (mouse messages).
inline constexpr int GET_X_LPARAM(LPARAM v) { return static_cast<std::int16_t>(LOWORD(v)); }
inline constexpr int GET_Y_LPARAM(LPARAM v) { return static_cast<std::int16_t>(HIWORD(v)); }

// ------------------------------------------------------------- geometry
// Design position and size in twips (1440 per inch), relative to the
// container's client area. Fractions are allowed, as the runtime's Single.
struct Geometry {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};
inline bool operator==(const Geometry& a, const Geometry& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}

// A rectangle in pixels of a window's client area (custom painting, carets).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// --------------------------------------------------------------- fonts
// A control's font. Size in points.
struct Font {
    std::string Name = "MS Sans Serif";
    double Size = 8.25;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    std::int16_t Weight = 400;   // 700 when Bold
    std::int16_t Charset = 0;    // 0 ANSI, 238 East European, 204 Cyrillic
};
inline bool operator==(const Font& a, const Font& b) {
    return a.Name == b.Name && a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
           a.Underline == b.Underline && a.Strikethrough == b.Strikethrough && a.Charset == b.Charset;
}

// -------------------------------------------------------------- colours
// OLE colour: 0x00BBGGRR, or 0x800000nn for system colour nn.
using OLE_COLOR = std::uint32_t;
inline constexpr OLE_COLOR RGB(int r, int g, int b) {
    return static_cast<OLE_COLOR>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr OLE_COLOR vbBlack = 0x000000;
inline constexpr OLE_COLOR vbWhite = 0xFFFFFF;
inline constexpr OLE_COLOR vbRed = 0x0000FF;
inline constexpr OLE_COLOR vbGreen = 0x00FF00;
inline constexpr OLE_COLOR vbBlue = 0xFF0000;
inline constexpr OLE_COLOR vbYellow = 0x00FFFF;
inline constexpr OLE_COLOR vbScrollBars = 0x80000000;
inline constexpr OLE_COLOR vbDesktop = 0x80000001;
inline constexpr OLE_COLOR vbActiveTitleBar = 0x80000002;
inline constexpr OLE_COLOR vbWindowBackground = 0x80000005;
inline constexpr OLE_COLOR vbWindowFrame = 0x80000006;
inline constexpr OLE_COLOR vbMenuText = 0x80000007;
inline constexpr OLE_COLOR vbWindowText = 0x80000008;
inline constexpr OLE_COLOR vbApplicationWorkspace = 0x8000000C;
inline constexpr OLE_COLOR vbHighlight = 0x8000000D;
inline constexpr OLE_COLOR vbHighlightText = 0x8000000E;
inline constexpr OLE_COLOR vbButtonFace = 0x8000000F;
inline constexpr OLE_COLOR vbButtonShadow = 0x80000010;
inline constexpr OLE_COLOR vbGrayText = 0x80000011;
inline constexpr OLE_COLOR vbButtonText = 0x80000012;
inline constexpr OLE_COLOR vbInfoText = 0x80000017;
inline constexpr OLE_COLOR vbInfoBackground = 0x80000018;
// The RGB value of a colour: system colours from the classic default
// scheme, plain colours unchanged (the high byte cleared).
OLE_COLOR resolveColor(OLE_COLOR color);

// ------------------------------------------------------- display modes
inline constexpr std::int16_t vbModeless = 0;
inline constexpr std::int16_t vbModal = 1;

// Form BorderStyle.
inline constexpr std::int16_t vbBSNone = 0;
inline constexpr std::int16_t vbFixedSingle = 1;
inline constexpr std::int16_t vbSizable = 2;
inline constexpr std::int16_t vbFixedDialog = 3;
inline constexpr std::int16_t vbFixedToolWindow = 4;
inline constexpr std::int16_t vbSizableToolWindow = 5;

// WindowState.
inline constexpr std::int16_t vbNormal = 0;
inline constexpr std::int16_t vbMinimized = 1;
inline constexpr std::int16_t vbMaximized = 2;

// StartUpPosition.
inline constexpr std::int16_t vbStartUpManual = 0;
inline constexpr std::int16_t vbStartUpOwner = 1;
inline constexpr std::int16_t vbStartUpScreen = 2;
inline constexpr std::int16_t vbStartUpWindowsDefault = 3;

// QueryUnload's UnloadMode.
inline constexpr std::int16_t vbFormControlMenu = 0;  // close box, system menu, WM_CLOSE
inline constexpr std::int16_t vbFormCode = 1;         // Unload from code
inline constexpr std::int16_t vbAppWindows = 2;       // session ends
inline constexpr std::int16_t vbAppTaskManager = 3;
inline constexpr std::int16_t vbFormMDIForm = 4;      // the MDI parent closes
inline constexpr std::int16_t vbFormOwner = 5;        // the owner form closes

// MDIForm.Arrange codes.
inline constexpr std::int16_t vbCascade = 0;
inline constexpr std::int16_t vbTileHorizontal = 1;
inline constexpr std::int16_t vbTileVertical = 2;
inline constexpr std::int16_t vbArrangeIcons = 3;

// ----------------------------------------------------------- message box
// Style word = buttons + icon + default button + modality + options.
inline constexpr std::int32_t vbOKOnly = 0;
inline constexpr std::int32_t vbOKCancel = 1;
inline constexpr std::int32_t vbAbortRetryIgnore = 2;
inline constexpr std::int32_t vbYesNoCancel = 3;
inline constexpr std::int32_t vbYesNo = 4;
inline constexpr std::int32_t vbRetryCancel = 5;
inline constexpr std::int32_t vbCritical = 16;
inline constexpr std::int32_t vbQuestion = 32;
inline constexpr std::int32_t vbExclamation = 48;
inline constexpr std::int32_t vbInformation = 64;
inline constexpr std::int32_t vbDefaultButton1 = 0;
inline constexpr std::int32_t vbDefaultButton2 = 256;
inline constexpr std::int32_t vbDefaultButton3 = 512;
inline constexpr std::int32_t vbDefaultButton4 = 768;
inline constexpr std::int32_t vbApplicationModal = 0;
inline constexpr std::int32_t vbSystemModal = 4096;
inline constexpr std::int32_t vbMsgBoxHelpButton = 16384;
inline constexpr std::int32_t vbMsgBoxSetForeground = 65536;
inline constexpr std::int32_t vbMsgBoxRight = 524288;
inline constexpr std::int32_t vbMsgBoxRtlReading = 1048576;
// Answers.
inline constexpr std::int16_t vbOK = 1;
inline constexpr std::int16_t vbCancel = 2;
inline constexpr std::int16_t vbAbort = 3;
inline constexpr std::int16_t vbRetry = 4;
inline constexpr std::int16_t vbIgnore = 5;
inline constexpr std::int16_t vbYes = 6;
inline constexpr std::int16_t vbNo = 7;

// --------------------------------------------------------- mouse / keys
// Mouse buttons (Button argument) and shift state (Shift argument).
inline constexpr std::int16_t vbLeftButton = 1;
inline constexpr std::int16_t vbRightButton = 2;
inline constexpr std::int16_t vbMiddleButton = 4;
inline constexpr std::int16_t vbShiftMask = 1;
inline constexpr std::int16_t vbCtrlMask = 2;
inline constexpr std::int16_t vbAltMask = 4;

// MousePointer.
inline constexpr std::int16_t vbDefault = 0;
inline constexpr std::int16_t vbArrow = 1;
inline constexpr std::int16_t vbCrosshair = 2;
inline constexpr std::int16_t vbIbeam = 3;
inline constexpr std::int16_t vbSizePointer = 5;
inline constexpr std::int16_t vbSizeNESW = 6;
inline constexpr std::int16_t vbSizeNS = 7;
inline constexpr std::int16_t vbSizeNWSE = 8;
inline constexpr std::int16_t vbSizeWE = 9;
inline constexpr std::int16_t vbUpArrow = 10;
inline constexpr std::int16_t vbHourglass = 11;
inline constexpr std::int16_t vbNoDrop = 12;
inline constexpr std::int16_t vbArrowHourglass = 13;
inline constexpr std::int16_t vbArrowQuestion = 14;
inline constexpr std::int16_t vbSizeAll = 15;
inline constexpr std::int16_t vbCustom = 99;

// Drag (classic drag and drop) actions and DragOver states.
inline constexpr std::int16_t vbCancelDrag = 0;
inline constexpr std::int16_t vbBeginDrag = 1;
inline constexpr std::int16_t vbEndDrag = 2;
inline constexpr std::int16_t vbEnter = 0;
inline constexpr std::int16_t vbLeave = 1;
inline constexpr std::int16_t vbOver = 2;
// OLE drag effects and clipboard/data formats.
inline constexpr std::int32_t vbDropEffectNone = 0;
inline constexpr std::int32_t vbDropEffectCopy = 1;
inline constexpr std::int32_t vbDropEffectMove = 2;
inline constexpr std::int16_t vbCFText = 1;
inline constexpr std::int16_t vbCFBitmap = 2;
inline constexpr std::int16_t vbCFFiles = 15;
inline constexpr std::int16_t vbCFRTF = -16639;

// Key codes (KeyCode of KeyDown/KeyUp; virtual keys of WM_KEYDOWN).
inline constexpr std::int16_t vbKeyBack = 8;
inline constexpr std::int16_t vbKeyTab = 9;
inline constexpr std::int16_t vbKeyReturn = 13;
inline constexpr std::int16_t vbKeyShift = 16;
inline constexpr std::int16_t vbKeyControl = 17;
inline constexpr std::int16_t vbKeyMenu = 18;  // Alt
inline constexpr std::int16_t vbKeyPause = 19;
inline constexpr std::int16_t vbKeyCapital = 20;
inline constexpr std::int16_t vbKeyEscape = 27;
inline constexpr std::int16_t vbKeySpace = 32;
inline constexpr std::int16_t vbKeyPageUp = 33;
inline constexpr std::int16_t vbKeyPageDown = 34;
inline constexpr std::int16_t vbKeyEnd = 35;
inline constexpr std::int16_t vbKeyHome = 36;
inline constexpr std::int16_t vbKeyLeft = 37;
inline constexpr std::int16_t vbKeyUp = 38;
inline constexpr std::int16_t vbKeyRight = 39;
inline constexpr std::int16_t vbKeyDown = 40;
inline constexpr std::int16_t vbKeyInsert = 45;
inline constexpr std::int16_t vbKeyDelete = 46;
inline constexpr std::int16_t vbKey0 = 48;
inline constexpr std::int16_t vbKey1 = 49;
inline constexpr std::int16_t vbKey2 = 50;
inline constexpr std::int16_t vbKey3 = 51;
inline constexpr std::int16_t vbKey4 = 52;
inline constexpr std::int16_t vbKey5 = 53;
inline constexpr std::int16_t vbKey6 = 54;
inline constexpr std::int16_t vbKey7 = 55;
inline constexpr std::int16_t vbKey8 = 56;
inline constexpr std::int16_t vbKey9 = 57;
inline constexpr std::int16_t vbKeyA = 65;
inline constexpr std::int16_t vbKeyB = 66;
inline constexpr std::int16_t vbKeyC = 67;
inline constexpr std::int16_t vbKeyD = 68;
inline constexpr std::int16_t vbKeyE = 69;
inline constexpr std::int16_t vbKeyF = 70;
inline constexpr std::int16_t vbKeyG = 71;
inline constexpr std::int16_t vbKeyH = 72;
inline constexpr std::int16_t vbKeyI = 73;
inline constexpr std::int16_t vbKeyJ = 74;
inline constexpr std::int16_t vbKeyK = 75;
inline constexpr std::int16_t vbKeyL = 76;
inline constexpr std::int16_t vbKeyM = 77;
inline constexpr std::int16_t vbKeyN = 78;
inline constexpr std::int16_t vbKeyO = 79;
inline constexpr std::int16_t vbKeyP = 80;
inline constexpr std::int16_t vbKeyQ = 81;
inline constexpr std::int16_t vbKeyR = 82;
inline constexpr std::int16_t vbKeyS = 83;
inline constexpr std::int16_t vbKeyT = 84;
inline constexpr std::int16_t vbKeyU = 85;
inline constexpr std::int16_t vbKeyV = 86;
inline constexpr std::int16_t vbKeyW = 87;
inline constexpr std::int16_t vbKeyX = 88;
inline constexpr std::int16_t vbKeyY = 89;
inline constexpr std::int16_t vbKeyZ = 90;
inline constexpr std::int16_t vbKeyNumpad0 = 96;
inline constexpr std::int16_t vbKeyMultiply = 106;
inline constexpr std::int16_t vbKeyAdd = 107;
inline constexpr std::int16_t vbKeySubtract = 109;
inline constexpr std::int16_t vbKeyDecimal = 110;
inline constexpr std::int16_t vbKeyDivide = 111;
inline constexpr std::int16_t vbKeyF1 = 112;
inline constexpr std::int16_t vbKeyF2 = 113;
inline constexpr std::int16_t vbKeyF3 = 114;
inline constexpr std::int16_t vbKeyF4 = 115;
inline constexpr std::int16_t vbKeyF5 = 116;
inline constexpr std::int16_t vbKeyF6 = 117;
inline constexpr std::int16_t vbKeyF7 = 118;
inline constexpr std::int16_t vbKeyF8 = 119;
inline constexpr std::int16_t vbKeyF9 = 120;
inline constexpr std::int16_t vbKeyF10 = 121;
inline constexpr std::int16_t vbKeyF11 = 122;
inline constexpr std::int16_t vbKeyF12 = 123;
inline constexpr std::int16_t vbKeyNumlock = 144;
inline constexpr std::int16_t vbKeyScrollLock = 145;

// CheckBox.Value.
inline constexpr std::int16_t vbUnchecked = 0;
inline constexpr std::int16_t vbChecked = 1;
inline constexpr std::int16_t vbGrayed = 2;

// Alignment of labels and text boxes.
inline constexpr std::int16_t vbLeftJustify = 0;
inline constexpr std::int16_t vbRightJustify = 1;
inline constexpr std::int16_t vbCenter = 2;

// ------------------------------------------------------ window messages
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;        // lParam: MAKELPARAM(width, height) in pixels
inline constexpr UINT WM_SETFOCUS = 0x0007;    // wParam: window losing the focus
inline constexpr UINT WM_KILLFOCUS = 0x0008;   // wParam: window getting the focus
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;     // lParam: const char* UTF-8
inline constexpr UINT WM_GETTEXT = 0x000D;     // wParam: buffer size, lParam: char* buffer
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_CONTEXTMENU = 0x007B; // lParam: screen pixels
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_KEYDOWN = 0x0100;     // wParam: virtual key
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;        // wParam: character code
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;       // wParam: timer id
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;  // the pointer left the control
inline constexpr UINT WM_MOUSEMOVE = 0x0200;   // wParam: MK_ flags, lParam: MAKELPARAM(x, y) client pixels
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;  // HIWORD(wParam): signed delta (120 per notch)
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
// MK_ flags of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// System metrics (GetSystemMetrics indexes), in pixels.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;

} // namespace forms
