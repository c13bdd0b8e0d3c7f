/* The game's rules draw from the C library's rand(), and a seed must give the
   same levels and results on every platform. The browser's C library (musl)
   has another generator, so the page uses this one: glibc's default
   random(), the additive feedback generator of degree 31 and separation 3,
   seeded through the same Park-Miller steps, with rand() == random(). */
#include <stdint.h>
#include <stdlib.h>

enum { kDegree = 31, kSeparation = 3, kWarmUp = 310 };

static int32_t state[kDegree];
static int front = kSeparation, rear = 0;
static int seeded = 0;

static int32_t next_value(void) {
    state[front] = (int32_t)((uint32_t)state[front] + (uint32_t)state[rear]);
    const int32_t result = (int32_t)((uint32_t)state[front] >> 1);
    front = (front + 1) % kDegree;
    rear = (rear + 1) % kDegree;
    return result;
}

void srand(unsigned seed) {
    int32_t word = (int32_t)seed;
    if (word == 0) word = 1;
    state[0] = word;
    for (int i = 1; i < kDegree; ++i) {
        /* 16807 * word % 2147483647 without overflowing 31 bits (Schrage). */
        const long hi = word / 127773;
        const long lo = word % 127773;
        word = (int32_t)(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        state[i] = word;
    }
    front = kSeparation;
    rear = 0;
    for (int i = 0; i < kWarmUp; ++i) next_value();
    seeded = 1;
}

int rand(void) {
    if (!seeded) srand(1);
    return next_value();
}
