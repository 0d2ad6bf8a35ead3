/* A C program of our own for the speed comparison with da65: it calls into
   much of cc65's C library, so that it compiles to 20-30 KB of mostly code,
   as a real program of that size is. It is never run. */
#include <conio.h>
#include <joystick.h>
#include <mouse.h>
#include <tgi.h>
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

struct entry {
    char name[16];
    int score;
    long total;
};

static struct entry table[32];
static char line[80];

static int by_score(const void* a, const void* b) {
    return ((const struct entry*)b)->score - ((const struct entry*)a)->score;
}

static int by_name(const void* a, const void* b) {
    return strcmp(((const struct entry*)a)->name, ((const struct entry*)b)->name);
}

static void fill(unsigned seed) {
    unsigned char i;
    srand(seed);
    for (i = 0; i < 32; ++i) {
        sprintf(table[i].name, "player%02u", (unsigned)(rand() % 100));
        table[i].score = rand() % 1000;
        table[i].total = (long)table[i].score * (long)(i + 1);
    }
}

static void show(void) {
    unsigned char i;
    clrscr();
    for (i = 0; i < 20; ++i) {
        gotoxy(0, i);
        cprintf("%-16s %5d %8ld", table[i].name, table[i].score, table[i].total);
    }
}

static long parse(const char* text) {
    char* end;
    long value = strtol(text, &end, 0);
    if (*end != '\0' || errno == ERANGE) return -1;
    return value;
}

static unsigned checksum(const char* text) {
    unsigned sum = 0;
    while (*text) {
        sum = (sum << 1) ^ (unsigned char)toupper(*text++);
    }
    return sum;
}

static void save(const char* name) {
    FILE* f = fopen(name, "w");
    unsigned char i;
    if (!f) {
        perror(name);
        return;
    }
    for (i = 0; i < 32; ++i) fprintf(f, "%s,%d,%ld\n", table[i].name, table[i].score, table[i].total);
    fclose(f);
}

static void load(const char* name) {
    FILE* f = fopen(name, "r");
    unsigned char i = 0;
    if (!f) return;
    while (i < 32 && fgets(line, sizeof line, f)) {
        char* comma = strchr(line, ',');
        if (comma) {
            *comma = '\0';
            strncpy(table[i].name, line, sizeof table[i].name - 1);
            table[i].score = atoi(comma + 1);
            comma = strrchr(comma + 1, ',');
            table[i].total = comma ? atol(comma + 1) : 0;
            ++i;
        }
    }
    fclose(f);
}

static char* words(char* text, unsigned* count) {
    char* token = strtok(text, " ,;");
    char* longest = token;
    *count = 0;
    while (token) {
        ++*count;
        if (strlen(token) > strlen(longest)) longest = token;
        token = strtok(NULL, " ,;");
    }
    return longest;
}

static void draw(void) {
    unsigned char i;
    tgi_install(tgi_static_stddrv);
    tgi_init();
    tgi_clear();
    for (i = 0; i < 32; ++i) {
        tgi_setcolor(i & 1);
        tgi_line(i * 8, 0, 319 - i * 8, 199);
        tgi_circle(160, 100, i * 3);
    }
    tgi_bar(10, 10, 50, 50);
    tgi_outtextxy(100, 100, "scores");
    tgi_done();
    tgi_uninstall();
}

static void play(void) {
    struct mouse_info info;
    unsigned char j;
    joy_install(joy_static_stddrv);
    mouse_install(&mouse_def_callbacks, mouse_static_stddrv);
    mouse_show();
    do {
        mouse_info(&info);
        j = joy_read(JOY_2);
        gotoxy(0, 0);
        cprintf("%4d %4d %02x", info.pos.x, info.pos.y, j);
    } while (!JOY_BTN_1(j) && !(info.buttons & MOUSE_BTN_LEFT));
    mouse_uninstall();
    joy_uninstall();
}

static void files(void) {
    DIR* dir = opendir(".");
    struct dirent* e;
    char date[32];
    struct tm* t;
    time_t now = time(NULL);
    int a, b;
    char word[16];
    if (dir) {
        while ((e = readdir(dir)) != NULL) printf("%-16s %u\n", e->d_name, e->d_blocks);
        closedir(dir);
    }
    t = localtime(&now);
    strftime(date, sizeof date, "%Y-%m-%d %H:%M", t);
    puts(date);
    if (sscanf("12 34 fox", "%d %d %15s", &a, &b, word) == 3) printf("%s %d\n", word, a * b);
    printf("%s %s\n", itoa(a, word, 16), ultoa(123456ul, date, 2));
}

int main(void) {
    unsigned count;
    char* buffer = malloc(256);
    struct entry* found;
    struct entry key;
    time_t now = time(NULL);
    fill((unsigned)now);
    qsort(table, 32, sizeof table[0], by_score);
    show();
    qsort(table, 32, sizeof table[0], by_name);
    strcpy(key.name, "player42");
    found = bsearch(&key, table, 32, sizeof table[0], by_name);
    if (found) printf("found %s with %d\n", found->name, found->score);
    save("scores");
    load("scores");
    if (buffer) {
        strcpy(buffer, "the quick brown fox, jumps over; the lazy dog");
        printf("%s: %u words, %u\n", words(buffer, &count), count, checksum(buffer));
        memset(buffer, 0, 256);
        free(buffer);
    }
    printf("%ld %ld %s\n", parse("0x1F"), parse("1234567"), strerror(ERANGE));
    files();
    draw();
    play();
    cputsxy(0, 24, "press a key");
    cgetc();
    return EXIT_SUCCESS;
}
