#!/usr/bin/env python3
# Composes game/art/help_scenes.svg from the game's own sprite drawings (copied in, ids prefixed),
# so that the help pages show the sprites as the game draws them. Run after changing a sprite or a
# scene:  python3 tools/help_scenes.py game/art
import re, sys, os

ART = sys.argv[1]
OUT = os.path.join(ART, 'help_scenes.svg')

_cache = {}
def load(name):
    if name not in _cache:
        t = open(os.path.join(ART, name)).read()
        t = re.sub(r'<\?xml[^>]*\?>', '', t)
        t = re.sub(r'<!--.*?-->', '', t, flags=re.S)
        m = re.search(r'<svg\b[^>]*>(.*)</svg>', t, flags=re.S)
        _cache[name] = m.group(1)
    return _cache[name]

counter = [0]
DEFS = {}
def drawing(name, shows):
    key = (name, tuple(sorted((shows or {}).items())))
    if key in DEFS: return DEFS[key][0]
    counter[0] += 1
    p = 'd%d_' % counter[0]
    body = load(name)
    body = re.sub(r'\bid="([^"]+)"', lambda m: 'id="%s%s"' % (p, m.group(1)), body)
    body = re.sub(r'url\(#([^)]+)\)', lambda m: 'url(#%s%s)' % (p, m.group(1)), body)
    body = re.sub(r'href="#([^"]+)"', lambda m: 'href="#%s%s"' % (p, m.group(1)), body)
    for part, on in (shows or {}).items():
        pat = re.compile(r'<(\w+)([^>]*?)\bid="%s%s"([^>]*?)(/?)>' % (p, re.escape(part)))
        def fix(m):
            attrs = (m.group(2) + ' id="%s%s"' % (p, part) + m.group(3))
            attrs = re.sub(r'\sdisplay="[^"]*"', '', attrs)
            return '<%s%s display="%s"%s>' % (m.group(1), attrs, 'inline' if on else 'none', m.group(4))
        body, n = pat.subn(fix, body)
        assert n >= 1, (name, part)
    DEFS[key] = (p + 'all', '<g id="%sall">%s</g>' % (p, body))
    return DEFS[key][0]

def sprite(name, view, box, shows=None, mirror=False, flip=False):
    """view = (vx, vy, vw, vh) in the sprite's drawing; box = (x, y, w, h) on the canvas."""
    ref = drawing(name, shows)
    x, y, w, h = box
    vx, vy, vw, vh = view
    svg = ('<svg x="%g" y="%g" width="%g" height="%g" viewBox="%g %g %g %g" preserveAspectRatio="none" '
           'overflow="hidden"><use href="#%s"/></svg>' % (x, y, w, h, vx, vy, vw, vh, ref))
    if mirror or flip:
        sx, sy = (-1 if mirror else 1), (-1 if flip else 1)
        tx, ty = (2 * x + w if mirror else 0), (2 * y + h if flip else 0)
        svg = '<g transform="translate(%g,%g) scale(%g,%g)">%s</g>' % (tx, ty, sx, sy, svg)
    return svg

# The sprites, as their .art files view them.
GUPPY = {'small': (20, 16, {}), 'medium': (28, 22, {}), 'large': (36, 29, {})}
def guppy(size, x, y, mood='', mirror=False):
    w, h, _ = GUPPY[size]
    shows = {}
    if mood == 'h': shows = {'body': 0, 'body_hungry': 1}
    if mood == 'd': shows = {'body': 0, 'body_dead': 1, 'eye': 0, 'eye_dead': 1}
    return (('guppy.svg', (0, 0, 60, 48), shows, mirror), (w, h), (x, y))

COINS = {'silver': ((0, 0, 24, 24), 14), 'gold': ((24, 0, 24, 24), 16), 'diamond': ((72, 0, 24, 24), 16)}
def coin(kind, x, y):
    v, s = COINS[kind]
    return (('coins.svg', v, {}, False), (s, s), (x, y))
def pellet(x, y): return (('food.svg', (20, 0, 20, 20), {}, False), (10, 10), (x, y))
def shot(n, x, y):
    v = {1: ((60, 0, 40, 40), 16), 2: ((100, 0, 40, 40), 20), 3: ((140, 0, 40, 40), 24)}[n]
    return (('effects.svg', v[0], {}, False), (v[1], v[1]), (x, y))
def sparkle(x, y): return (('effects.svg', (20, 0, 20, 20), {}, False), (10, 10), (x, y))
def minion(x, y, mirror=False): return (('alien_minion.svg', (0, 0, 48, 38), {}, mirror), (24, 19), (x, y))
def hunter(x, y, mirror=False): return (('alien_hunter.svg', (0, 0, 88, 68), {}, mirror), (40, 31), (x, y))
def carnivore(x, y, mirror=False): return (('carnivore.svg', (0, 0, 64, 48), {}, mirror), (40, 30), (x, y))
def pet(name, view, size, x, y, mirror=False): return (('pet_%s.svg' % name, view, {}, mirror), size, (x, y))
EGG_SHOWS = {k: 0 for k in ('whole_c1 whole_c2 whole_c3 whole_c4 top_c1 bot_c1 top_c2 bot_c2 top_c3 bot_c3 '
                            'top_c4 bot_c4').split()}
def egg(x, y, w=24, h=28): return (('egg.svg', (0, 0, 60, 70), EGG_SHOWS, False), (w, h), (x, y))
def award(x, y, s=28): return (('awards.svg', (0, 0, 40, 40), {}, False), (s, s), (x, y))
def tank(n, x, y, w=40, h=30):
    if n < 4: return (('tank_choice.svg', (170 * n, 0, 160, 120), {}, False), (w, h), (x, y))
    return (('tank4.svg', (0, 0, 320, 240), {}, False), (w, h), (x, y))
def cursor(x, y, w=40, h=25): return (('keygrid_cursor.svg', (0, 0, 64, 40), {}, False), (w, h), (x, y))
def slot(x, y, lit=False):
    return (('shop.svg', (30, 0, 26, 34) if lit else (0, 0, 26, 34), {}, False), (26, 34), (x, y))
def icon(kind, x, y):
    if kind == 'guppy': return (('guppy.svg', (-6, -4, 72, 61), {}, False), (26, 22), (x, y))
    v = {'food': (0, 40, 26, 22), 'weapon': (90, 40, 26, 22), 'egg': (120, 40, 26, 22)}[kind]
    shows = {}
    if kind == 'weapon': shows = {'pip%d' % i: 0 for i in range(2, 11)}
    if kind == 'egg': shows = {'piece1': 0, 'piece2': 0, 'piece3': 0, 'next2': 0, 'next3': 0}
    return (('shop.svg', v, shows, False), (26, 22), (x, y))

def food(kind):
    v = {'flake': (0, 0, 20, 20), 'pellet': (20, 0, 20, 20), 'rich': (40, 0, 20, 20)}[kind]
    return (('food.svg', v, {}, False), (12, 12), (0, 0))
def pellets(n): return [pellet(0, 0)] * n
def warp(): return (('alien_warp.svg', (0, 0, 88, 80), {}, False), (30, 27), (0, 0))
def egg_piece(n):
    # the shop's egg button with the pieces bought so far
    shows = {'piece%d' % i: int(i <= n) for i in (1, 2, 3)}
    shows.update({'next1': 0, 'next2': 0, 'next3': 0})
    return (('shop.svg', (120, 40, 26, 22), shows, False), (26, 22), (0, 0))
def stack(*items):
    # sprites drawn one over another, centred on the first
    return (('stack', [(spec, size) for spec, size, _ in items]), items[0][1], (0, 0))
def keep(item, w=None, h=None):
    # an item of the steps, sized anew (the places are the layout's)
    spec, (iw, ih), _ = item
    if h and not w: w = round(iw * h / ih)
    return (spec, (w or iw, h or ih), (0, 0))

# The steps under each page's text: what the page tells, in order, one group of sprites after another
# with an arrow between them ('then'), or side by side (None: a gap) where the page lists things.
THEN, AND = 'then', None
def steps(page):
    g = lambda *items: list(items)
    return {
        0: [g(food('pellet')), THEN, g(guppy('small', 0, 0)), THEN, g(guppy('medium', 0, 0)), THEN, g(coin('silver', 0, 0))],
        1: [g(guppy('small', 0, 0)), THEN, g(guppy('small', 0, 0, 'h')), THEN, g(guppy('small', 0, 0, 'd'))],
        2: [g(guppy('small', 0, 0)), THEN, g(coin('silver', 0, 0)), AND, g(guppy('medium', 0, 0)), THEN, g(coin('gold', 0, 0)),
            AND, g(guppy('large', 0, 0)), THEN, g(coin('diamond', 0, 0))],
        3: [g(warp()), THEN, g(minion(0, 0)), THEN, g(shot(1, 0, 0), shot(1, 0, 0), shot(1, 0, 0)), THEN, g(sparkle(0, 0))],
        4: [g(egg_piece(1)), THEN, g(egg_piece(2)), THEN, g(egg_piece(3)), THEN, g(keep(egg(0, 0), 24, 28))],
        5: [g(coin('gold', 0, 0), coin('gold', 0, 0)), THEN, g(stack(slot(0, 0), icon('guppy', 0, 0))), THEN, g(guppy('small', 0, 0))],
        6: [g(guppy('small', 0, 0)), THEN, g(keep(carnivore(0, 0), 40, 30)), THEN, g(coin('diamond', 0, 0))],
        7: [g(food('flake')), THEN, g(food('pellet')), THEN, g(food('rich')), THEN, g(guppy('large', 0, 0))],
        8: [g(*pellets(1)), THEN, g(*pellets(2)), THEN, g(*pellets(3)), THEN, g(guppy('medium', 0, 0))],
        9: [g(shot(1, 0, 0)), THEN, g(shot(2, 0, 0)), THEN, g(shot(3, 0, 0)), THEN, g(keep(hunter(0, 0), 36, 28))],
        10: [g(pet('snailor', (0, 0, 64, 48), (32, 24), 0, 0), coin('gold', 0, 0)), AND,
             g(pet('torpa', (0, 2.5, 64, 38.4), (40, 24), 0, 0), minion(0, 0)), AND,
             g(pet('crumbs', (0, 0, 64, 48), (32, 24), 0, 0), food('pellet'))],
        11: [g(award(0, 0, 26)), THEN, g(keep(egg(0, 0), 22, 26)), THEN, g(pet('goldie', (0, 0, 64, 48), (32, 24), 0, 0))],
        12: [g(guppy('medium', 0, 0)), AND, g(keep(carnivore(0, 0), 36, 27)), AND, g(minion(0, 0)), AND,
             g(pet('crumbs', (0, 0, 64, 48), (32, 24), 0, 0))],
        13: [g(coin('silver', 0, 0), coin('gold', 0, 0), coin('diamond', 0, 0)), THEN, g(award(0, 0, 26)), AND,
             g(stack(slot(0, 0), egg_piece(0))), THEN, g(pet('goldie', (0, 0, 64, 48), (32, 24), 0, 0))],
        14: [g(*[keep(egg(0, 0), 14, 16)] * 5), THEN, g(tank(4, 0, 0, 35, 26))],
        15: [g(stack(cursor(0, 0, 32, 20), coin('gold', 0, 0))), THEN, g(guppy('small', 0, 0)), THEN, g(food('pellet'))],
    }[page]

# The steps' card at the foot of the help panel (gadget at x 16 / 12, y 168 / 177), below the longest
# text of any language. The last page's text runs longest: on the wide screen its card starts lower,
# on the square one the text fills the panel and the card is left out.
WIDE_STEPS = dict(w=288, h=40, scale=1.0, last_top=4)
SQUARE_STEPS = dict(w=216, h=31, scale=1.0, last_top=None)

def steps_card(page, c, square, ox, oy):
    top = c['last_top'] if page == 15 else 0
    if top is None: return []
    w, h = c['w'], c['h'] - top
    body = ['<rect x="%g" y="%g" width="%g" height="%g" rx="7" fill="#1b3f7a" stroke="#0b1f40" stroke-width="1"/>'
            % (ox + 0.5, oy + top + 0.5, w - 1, h - 1),
            '<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="none" stroke="#5ccfe6" stroke-width="1.2"/>'
            % (ox + 1.8, oy + top + 1.8, w - 3.6, h - 3.6),
            '<path d="M%g,%g h%g" stroke="#ffffff" stroke-opacity="0.35" stroke-width="1" stroke-linecap="round"/>'
            % (ox + 8, oy + top + 3.5, w - 16)]
    room = h - 8
    arrow, gap, group_gap, inner = 9, 5, 12, 2
    seq = steps(page)
    # sizes at the screen's scale, then all of it made smaller where it would not fit the card
    sized = []
    for part in seq:
        if part in (THEN, AND): sized.append(part); continue
        sized.append([(spec, (iw * c['scale'], ih * c['scale'])) for spec, (iw, ih), _ in part])
    f = min(1.0, room / max(ih for part in sized if part not in (THEN, AND) for _, (iw, ih) in part))
    def width(f):
        total = 0
        for part in sized:
            if part == THEN: total += arrow + 2 * gap
            elif part == AND: total += group_gap
            else: total += sum(iw * f for _, (iw, ih) in part) + inner * (len(part) - 1)
        return total
    while width(f) > w - 12: f *= 0.95
    x = ox + (w - width(f)) / 2
    mid = oy + top + h / 2
    for part in sized:
        if part == THEN:
            ax, ay = x + gap, mid - 4.5
            body.append('<path d="M%g,%g h4.5 v-3 l4.5,4.5 l-4.5,4.5 v-3 h-4.5 z" fill="#ffe08a" stroke="#7a5410" '
                        'stroke-width="0.9" stroke-linejoin="round"/>' % (ax, ay + 3))
            x += arrow + 2 * gap
            continue
        if part == AND:
            x += group_gap
            continue
        for spec, (iw, ih) in part:
            layers = spec[1] if spec[0] == 'stack' else [(spec, (iw, ih))]
            iw, ih = round(iw * f), round(ih * f)
            for (name, view, shows, mirror), (lw, lh) in layers:
                lw, lh = round(lw * f * c['scale']), round(lh * f * c['scale'])
                body.append(sprite(name, view, (round(x + (iw - lw) / 2), round(mid - lh / 2), lw, lh), shows, mirror))
            x += iw + inner
        x -= inner
    return body

# The canvases: the strip of the help panel the picture swims in (gadget at x 16 / 12, y 31), the
# place of the page's own animation (centred, top at y 4 / 3) and the page number's plate.
WIDE = dict(w=288, h=47, cx=144, top=4, plate=(236, 2, 52, 19))
SQUARE = dict(w=216, h=39, cx=108, top=3, plate=(164, 2, 52, 19))
ANIM = [(20, 16), (20, 16), (16, 16), (24, 19), (26, 22), (26, 34), (44, 33), (80, 40), (56, 42), (26, 22),
        (32, 26), (40, 24), (32, 24), (26, 22), (0, 0), (0, 0)]

def shop_bar(c, square):
    # The bar as the shop shows it: its glass strip, the five purchases the page names round the empty
    # slot the page's own animation draws in the middle, the better food's button lit as a tap finds it.
    # The narrow strip holds them only a size smaller, four left of the middle: right of it, the page
    # number's plate leaves room for one.
    f = 22.0 / 26 if square else 1.0
    step = 23 if square else 36
    sx = c['cx'] - 13
    y = c['top']
    dy = (7 if square else 9) * f
    if square: kinds, first = ['guppy', 'food', 'count', 'weapon', None, 'egg'], -4
    else: kinds, first = ['guppy', 'food', 'count', None, 'weapon', 'egg'], -3
    def sized(item, w, h): return (item[0], (round(w * f), round(h * f)), item[2])
    items = []
    for n, kind in enumerate(kinds):
        if kind is None: continue
        x = sx + (first + n) * step + (3 if square and first + n > 0 else 0)  # clear of the larger middle slot
        lit = kind == 'food'
        if lit: items.append(('glow', (round(26 * f) + 4, round(34 * f) + 4), (x - 2, y - 2)))
        items.append(sized(slot(x, y, lit), 26, 34))
        if kind == 'count':
            items.append(sized(pellet(x + 4 * f, y + dy + 4 * f), 10, 10))
            items.append(sized(pellet(x + 12 * f, y + dy + 2 * f), 10, 10))
        else:
            items.append(sized(icon(kind, x, y + dy), 26, 22))
    return items

def scene(page, c, square):
    cx, top = c['cx'], c['top']
    s = 0.72 if square else 1.0
    def X(dx): return cx + dx * s  # an offset from the middle, drawn closer in on the square screen
    def Y(y): return min(y, c['h']) if not square else y * 39.0 / 47.0
    P = []
    if page == 0:
        P += [shot(1, X(-76), 2), pellet(X(-71), Y(20)), pellet(X(-68), Y(32)), guppy('small', X(-50), Y(24), mirror=True),
              guppy('medium', X(40), Y(6)), coin('silver', X(48), Y(30))]
    elif page == 1:
        P += [guppy('medium', X(-82), Y(8)), pellet(X(-34), Y(12)), pellet(X(-98), Y(36)),
              guppy('small', X(44), Y(24), 'd')]
        if not square: P += [guppy('small', X(64), Y(8), 'h')]
    elif page == 2:
        P += [guppy('small', X(-96), Y(6)), coin('silver', X(-72), Y(26)), guppy('medium', X(-46), Y(10)),
              guppy('large', X(32), Y(4)), coin('diamond', X(72), Y(28))]
    elif page == 3:
        P += [guppy('small', X(-70), Y(14)), guppy('medium', X(-104), Y(24)), shot(1, X(16), Y(20)), shot(2, X(36), Y(2))]
    elif page == 4:
        P += [guppy('medium', X(-104), Y(4)), coin('gold', X(-82), Y(26)), coin('gold', X(-62), Y(28)),
              coin('silver', X(-72), Y(18)), coin('gold', X(-44), Y(26)), egg(X(44), Y(8)), sparkle(X(68), Y(6))]
    elif page == 5:
        P += shop_bar(c, square)
    elif page == 6:
        P += [guppy('small', X(-80), Y(8)), guppy('small', X(-58), Y(24)), coin('diamond', X(42), Y(28)),
              sparkle(X(58), Y(22))]
    elif page == 7:
        P += [guppy('small', X(-86), Y(14), 'h'), guppy('large', X(54), Y(8))]
    elif page == 8:
        P += [guppy('medium', X(-84), Y(10), 'h'), guppy('small', X(-58), Y(26), 'h'),
              guppy('small', X(46), Y(20), mirror=False), guppy('medium', X(62), Y(4))]
    elif page == 9:
        P += [guppy('medium', X(-84), Y(14), mirror=True), shot(1, X(-40), Y(8)), hunter(X(38), Y(8)),
              shot(3, X(34), Y(14)), shot(2, X(60), Y(2))]
    elif page == 10:
        P += [coin('gold', X(-74), Y(24)), coin('silver', X(-50), Y(12)), sparkle(X(-36), Y(26)),
              minion(X(42), Y(6)), shot(1, X(58), Y(20)), pellet(X(82), Y(30))]
    elif page == 11:
        P += [egg(X(-86), Y(8)), sparkle(X(-94), Y(4)), sparkle(X(-58), Y(26)),
              pet('goldie', (0, 0, 64, 48), (32, 24), X(40), Y(14))]
    elif page == 12:
        P += [tank(0, X(-94), Y(8)), guppy('small', X(-42), Y(22)), carnivore(X(36), Y(10), mirror=True)]
    elif page == 13:
        P += [coin('gold', X(-96), Y(28)), coin('gold', X(-76), Y(30)), coin('silver', X(-86), Y(18)),
              coin('diamond', X(-58), Y(26)), award(X(40), Y(10)), sparkle(X(66), Y(8))]
    elif page == 14:
        gap = 4 if square else 6
        w, h = (24, 18) if square else (35, 26)
        x0 = (c['w'] - 5 * w - 4 * gap) // 2
        for n in range(5):
            P.append(tank(n, x0 + n * (w + gap), c['h'] - h, w, h))
    elif page == 15:
        P += [guppy('medium', X(-84), Y(14)), cursor(X(-20), Y(6)), coin('gold', X(-8), Y(12)),
              egg(X(44), Y(8)), sparkle(X(66), Y(6))]
    return P

def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]

parts = []
problems = []
for square, c in ((False, WIDE), (True, SQUARE)):
    ox = 300 if square else 0
    for page in range(16):
        oy = page * 60
        aw, ah = ANIM[page]
        anim = (c['cx'] - aw // 2 - 1, c['top'], aw + 2, ah) if aw else (0, 0, 0, 0)
        body = []
        for i, (spec, (w, h), (x, y)) in enumerate(scene(page, c, square)):
            x, y = round(x), round(y)
            y = min(y, c['h'] - h)
            box = (x, y, w, h)
            def clashes(b):
                return (page != 5 and aw and overlaps(b, anim)) or overlaps(b, c['plate']) or b[0] < 1 or b[0] + b[2] > c['w'] - 1
            if square and clashes(box):
                # moved out from the middle, or below the plate, as far as it takes
                side = 1 if x + w / 2 >= c['cx'] else -1
                tries = []
                for dy in (0, 21 - y, 39 - h - y):
                    for dx in range(0, 40, 2):
                        tries.append((x + side * dx, max(0, min(y + dy, c['h'] - h)), w, h))
                for b in tries:
                    if not clashes(b):
                        box = b
                        x, y = b[0], b[1]
                        break
            if square and clashes(box) and h > 17:
                w, h = round(w * 17 / h), 17
                box = (x, y, w, h)
                for b in [(x + side * dx, 39 - h, w, h) for dx in range(-12, 40, 2)]:
                    if not clashes(b):
                        box = b
                        x, y = b[0], b[1]
                        break
            clash = clashes(box)
            if square and clash:
                print('left out', page + 1, spec[0], box, file=sys.stderr)
                continue
            if page != 5 and aw and overlaps(box, anim): problems.append(('anim', square, page, i, box, anim))
            if overlaps(box, c['plate']): problems.append(('plate', square, page, i, box))
            if x < 1 or x + w > c['w'] - 1: problems.append(('edge', square, page, i, box))
            if spec == 'glow':
                # the focus's warm gold round the button the tap lights
                body.append('<rect x="%g" y="%g" width="%g" height="%g" rx="6" fill="#ffe08a" fill-opacity="0.9" '
                            'stroke="#fff6c8" stroke-width="1.2"/>' % (ox + x, oy + y, w, h))
                continue
            name, view, shows, mirror = spec
            body.append(sprite(name, view, (ox + x, oy + y, w, h), shows, mirror))
        parts.append('<g id="page%02d%s">%s</g>' % (page + 1, '_square' if square else '', ''.join(body)))
        card = SQUARE_STEPS if square else WIDE_STEPS
        parts.append('<g id="steps%02d%s">%s</g>' % (page + 1, '_square' if square else '',
                                                     ''.join(steps_card(page, card, square, ox, 960 + page * 44))))

for p in problems: print('PROBLEM', p, file=sys.stderr)
head = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="520" height="1664" '
        'viewBox="0 0 520 1664">\n'
        '  <!-- The help pages\' scenes (help_scenes.art): for each page, at 288 x 47 (left, one page every 60\n'
        '       rows) and 240 x 39 (from x 300), the game\'s own sprites drawn as the page\'s text tells, round the\n'
        '       middle where the page\'s animation plays and clear of the page number\'s plate at the right. The\n'
        '       sprites are copies of their drawings (guppy.svg, coins.svg, shop.svg, ...) with their ids prefixed.\n'
        '       Below them, from row 960, one page every 44 rows, the cards of steps under the pages\' texts, at\n'
        '       288 x 40 and 216 x 31. -->\n')
open(OUT, 'w').write(head + '<defs>\n' + '\n'.join(d for _, d in DEFS.values()) + '\n</defs>\n' + '\n'.join(parts) + '\n</svg>\n')
print('wrote', OUT, os.path.getsize(OUT))
