#pragma once

#include "humans/HumanWithPoses.h"

// Three characters that look different and react alike.

class Human_Bob : public HumanWithPoses {
public:
    static void Reflect(engine::Reflector<Human_Bob>& r);
};

class Human_Carl : public HumanWithPoses {
public:
    static void Reflect(engine::Reflector<Human_Carl>& r);
};

class Human_Doug : public HumanWithPoses {
public:
    static void Reflect(engine::Reflector<Human_Doug>& r);
};
