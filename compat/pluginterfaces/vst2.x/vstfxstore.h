// Bank layout of the VST2-compatible state envelope that the VST3 wrapper writes and reads.
// The wrapper includes this file inside its own namespace, so it uses built-in types only.
#pragma once

struct fxBank
{
    int chunkMagic; // 'CcnK'
    int byteSize;   // size of the bank after this field, chunk included
    int fxMagic;    // 'FBCh' for an opaque chunk
    int version;
    int fxID;      // the plug-in's unique ID
    int fxVersion; // the plug-in's version code
    int numPrograms;
    char future[128];

    union
    {
        // The opaque chunk starts at byte 160 of the bank.
        struct
        {
            int size;
            char chunk[8];
        } data;
    } content;
};
