/* Basic types of the platform interface: statuses, strings, handles and the type codes
 * that a message's argument vector carries. Every area header includes this one. */
#ifndef PLT_TYPES_H
#define PLT_TYPES_H

#ifdef __cplusplus
#define PLT_EXTERN_C extern "C"
#define PLT_BEGIN_C extern "C" {
#define PLT_END_C }
#else
#define PLT_EXTERN_C
#define PLT_BEGIN_C
#define PLT_END_C
#endif

typedef int PLTstatus;
typedef int integer;
typedef char* string;
typedef char* PLTstring;
typedef const char* PLTconstString;

typedef struct pltObject* ObjectPtr;  /* an object: class and attribute values */
typedef struct pltSet* SetPtr;        /* a low-level set of pointers or strings */
typedef SetPtr SetOfObjects;
typedef SetPtr SetOfStrings;
typedef struct pltNvs* NVSET;         /* a name-value set */
typedef NVSET NvSet;
typedef struct pltMeta* MetaPtr;      /* the loaded schema */

/* The entry function of one bound method: the argument addresses in, the status out. */
typedef PLTstatus (*methodPtr_t)(void** args);
/* A library's lookup: message key in, entry function out; 0 found, 20 not bound. */
typedef PLTstatus (*getMethodPtr_t)(char* method, methodPtr_t* a_mrp);

/* Platform types in the low seven bits of an argument type code. */
enum {
  PLT_T_BOOLEAN = 1,
  PLT_T_LONG = 2,
  PLT_T_INTEGER = 3,
  PLT_T_FLOAT = 4,
  PLT_T_STRING = 5,
  PLT_T_TRANSACTION = 6,
  PLT_T_SETPTR = 7,
  PLT_T_NVSET = 8,
  PLT_T_SETOFOBJECTS = 9,
  PLT_T_SETOFSTRINGS = 10,
  PLT_T_OBJECTPTR = 11,
  PLT_T_SQLPTR = 12,
  PLT_T_PLTSQL = 13,
  PLT_T_BYTEARRAY = 14,
  PLT_T_MASK = 0x7F,
  PLT_BYADDR = 0x80,
  PLT_IN = 0x100,
  PLT_INOUT = 0x200,
  PLT_OUT = 0x400
};

/* Statuses the platform itself gives. */
enum {
  PLT_OK = 0,
  PLT_ERR_ARG = 10,        /* a missing or invalid argument */
  PLT_ERR_NOMETHOD = 20,   /* no implementation bound to the key on the class chain */
  PLT_ERR_NOTFOUND = 30,   /* an unknown class, attribute, key or object */
  PLT_ERR_DB = 40,         /* the store failed */
  PLT_ERR_IO = 50,         /* a file or socket failed */
  PLT_ERR_NOTEXT = 60,     /* a text identifier that the catalogue does not list */
  PLT_ERR_SEND = 70        /* a message could not be delivered */
};

#endif
