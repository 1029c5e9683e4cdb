/*
** The one export macro of the library. The library is built with hidden symbols by default;
** every class, function and data item that applications reach is marked ZYBASE_API.
*/
#ifndef ZYBASE_EXPORT_H
#define ZYBASE_EXPORT_H

#if defined(_WIN32)
#if defined(ZYBASE_BUILDING)
#define ZYBASE_API __declspec(dllexport)
#else
#define ZYBASE_API __declspec(dllimport)
#endif
#else
#define ZYBASE_API __attribute__((visibility("default")))
#endif

#endif
