#pragma once
// Texts of the encoder library's message boxes: each in English and in the
// Chinese it has always had. The library shows the Chinese text in the GBK
// code page whatever the system's code page is, as its callers expect, when
// the interface speaks Chinese, and the English text otherwise (ASCII, so
// GBK as well). Only captions and texts listed here, and the messages of
// symbols too large to draw, are ever shown.

// One message: English, and the Chinese text in GBK (null when it has none).
struct VerovoText {
    const char* english;
    const char* chinese;
};
// The text a message shows in the interface language.
const char* VerovoMessage(const VerovoText& text);

// 不支持的此类型的条码！
inline constexpr VerovoText kMsgUnsupportedType = {"This type of barcode is not supported!", "\xB2\xBB\xD6\xA7\xB3\xD6\xB5\xC4\xB4\xCB\xC0\xE0\xD0\xCD\xB5\xC4\xCC\xF5\xC2\xEB\xA3\xA1"};
// 单元最小为1！
inline constexpr VerovoText kMsgModuleTooSmall = {"The module must be at least 1!", "\xB5\xA5\xD4\xAA\xD7\xEE\xD0\xA1\xCE\xAA" "1\xA3\xA1"};
// 条码高度最小为1！
inline constexpr VerovoText kMsgHeightTooSmall = {"The barcode height must be at least 1!", "\xCC\xF5\xC2\xEB\xB8\xDF\xB6\xC8\xD7\xEE\xD0\xA1\xCE\xAA" "1\xA3\xA1"};
// 条码中有非法字符！
inline constexpr VerovoText kMsgIllegalChar = {"The barcode holds an illegal character!", "\xCC\xF5\xC2\xEB\xD6\xD0\xD3\xD0\xB7\xC7\xB7\xA8\xD7\xD6\xB7\xFB\xA3\xA1"};
// 第一个字符必须是A、B、C、D之一！
inline constexpr VerovoText kMsgCodabarFirst = {"The first character must be one of A, B, C, D!", "\xB5\xDA\xD2\xBB\xB8\xF6\xD7\xD6\xB7\xFB\xB1\xD8\xD0\xEB\xCA\xC7" "A\xA1\xA2" "B\xA1\xA2" "C\xA1\xA2" "D\xD6\xAE\xD2\xBB\xA3\xA1"};
// 最后一个字符必须是A、B、C、D之一！
inline constexpr VerovoText kMsgCodabarLast = {"The last character must be one of A, B, C, D!", "\xD7\xEE\xBA\xF3\xD2\xBB\xB8\xF6\xD7\xD6\xB7\xFB\xB1\xD8\xD0\xEB\xCA\xC7" "A\xA1\xA2" "B\xA1\xA2" "C\xA1\xA2" "D\xD6\xAE\xD2\xBB\xA3\xA1"};
// 宽、窄单元比例应在2到3之间！
inline constexpr VerovoText kMsgBadRatio = {"The ratio of wide to narrow elements must be between 2 and 3!", "\xBF\xED\xA1\xA2\xD5\xAD\xB5\xA5\xD4\xAA\xB1\xC8\xC0\xFD\xD3\xA6\xD4\xDA" "2\xB5\xBD" "3\xD6\xAE\xBC\xE4\xA3\xA1"};
// 条码字符个数超出范围！
inline constexpr VerovoText kMsgBadLength = {"The number of barcode characters is out of range!", "\xCC\xF5\xC2\xEB\xD7\xD6\xB7\xFB\xB8\xF6\xCA\xFD\xB3\xAC\xB3\xF6\xB7\xB6\xCE\xA7\xA3\xA1"};
// 必须是13个数字！
inline constexpr VerovoText kMsgNeed13 = {"Must be 13 digits!", "\xB1\xD8\xD0\xEB\xCA\xC7" "13\xB8\xF6\xCA\xFD\xD7\xD6\xA3\xA1"};
// 必须是12个数字！
inline constexpr VerovoText kMsgNeed12 = {"Must be 12 digits!", "\xB1\xD8\xD0\xEB\xCA\xC7" "12\xB8\xF6\xCA\xFD\xD7\xD6\xA3\xA1"};
// 必须是8个数字！
inline constexpr VerovoText kMsgNeed8 = {"Must be 8 digits!", "\xB1\xD8\xD0\xEB\xCA\xC7" "8\xB8\xF6\xCA\xFD\xD7\xD6\xA3\xA1"};
// 必须是2个数字！
inline constexpr VerovoText kMsgNeed2 = {"Must be 2 digits!", "\xB1\xD8\xD0\xEB\xCA\xC7" "2\xB8\xF6\xCA\xFD\xD7\xD6\xA3\xA1"};
// 必须是5个数字！
inline constexpr VerovoText kMsgNeed5 = {"Must be 5 digits!", "\xB1\xD8\xD0\xEB\xCA\xC7" "5\xB8\xF6\xCA\xFD\xD7\xD6\xA3\xA1"};
// 旋转角度只能是0、90、180或270！
inline constexpr VerovoText kMsgBadRotation = {"The rotation can only be 0, 90, 180 or 270!", "\xD0\xFD\xD7\xAA\xBD\xC7\xB6\xC8\xD6\xBB\xC4\xDC\xCA\xC7" "0\xA1\xA2" "90\xA1\xA2" "180\xBB\xF2" "270\xA3\xA1"};
// 内存空间不足！
inline constexpr VerovoText kMsgNoMemory = {"Not enough memory!", "\xC4\xDA\xB4\xE6\xBF\xD5\xBC\xE4\xB2\xBB\xD7\xE3\xA3\xA1"};
// 发生未知错误！
inline constexpr VerovoText kMsgUnknown = {"An unknown error occurred!", "\xB7\xA2\xC9\xFA\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3\xA3\xA1"};

// Warnings.
// 校验字符不正确，自动更正！
inline constexpr VerovoText kMsgCheckCorrected = {"The check character is wrong; corrected automatically!", "\xD0\xA3\xD1\xE9\xD7\xD6\xB7\xFB\xB2\xBB\xD5\xFD\xC8\xB7\xA3\xAC\xD7\xD4\xB6\xAF\xB8\xFC\xD5\xFD\xA3\xA1"};
// UPCE第一个字符必须为“0”，自动更正！
inline constexpr VerovoText kMsgUpceSystem = {"The first character of UPC-E must be \"0\"; corrected automatically!", "UPCE\xB5\xDA\xD2\xBB\xB8\xF6\xD7\xD6\xB7\xFB\xB1\xD8\xD0\xEB\xCE\xAA\xA1\xB0" "0\xA1\xB1\xA3\xAC\xD7\xD4\xB6\xAF\xB8\xFC\xD5\xFD\xA3\xA1"};
// 码高太低，不能显示可读性文字！
inline constexpr VerovoText kMsgTextTooLow = {"The barcode is too low to show the human-readable text!", "\xC2\xEB\xB8\xDF\xCC\xAB\xB5\xCD\xA3\xAC\xB2\xBB\xC4\xDC\xCF\xD4\xCA\xBE\xBF\xC9\xB6\xC1\xD0\xD4\xCE\xC4\xD7\xD6\xA3\xA1"};

// Caption: the library's name, followed directly by the caption name of the
// symbology or entry.
inline constexpr char kVerovoCaption[] = "VOVerovo.dll";
