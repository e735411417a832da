// The program's Traditional Chinese texts, as Big5 (code page 950) bytes.
// Each constant is preceded by its text; the bytes are written unchanged, and
// the console layer shows them transcoded where the terminal is UTF-8.
#ifndef ARBITRARY_DEMO_MESSAGES_H
#define ARBITRARY_DEMO_MESSAGES_H

namespace messages {

// the prompt for the number of places; no line end follows:
// "請輸入小數位數長度(例如length=12),length = "
inline constexpr char prompt[] =
    "\xbd\xd0\xbf\xe9\xa4J\xa4p\xbc\xc6\xa6\xec\xbc\xc6\xaa\xf8\xab\xd7(\xa8\xd2\xa6plength=12),"
    "length = ";

// the label of the checked product (two trailing blanks):
// "(正確值)test1*=test2等於  "
inline constexpr char label_test1_times_test2[] =
    "(\xa5\xbf\xbdT\xad\xc8)test1*=test2\xb5\xa5\xa9\xf3  ";

// the heading of the product of the two long operands:
// "(3) 兩大數直接相乘=============================================================="
inline constexpr char heading_direct_product[] =
    "(3) \xa8\xe2\xa4j\xbc\xc6\xaa\xbd\xb1\xb5\xac\xdb\xad\xbc"
    "==============================================================";  // 62 equals signs

// the label of that product (one trailing blank):
// "value1*=value2等於 "
inline constexpr char label_value1_times_value2[] = "value1*=value2\xb5\xa5\xa9\xf3 ";

}  // namespace messages

#endif
