"""What the content tool makes: albums, pools and sizes.

Every emoji is named by its short name in emoji.json of emoji-datasource-google.
Albums are listed by hand so that each reads as a theme; daily pictures and the
larger pools (draw-puzzle chapters, level game, block puzzle) are filled from
the subcategories below, skipping anything on DENY and anything already used
in the same catalogue.
"""

# Subcategories whose emoji make good pictures for the automatic pools.
POOL_SUBCATEGORIES = [
    "animal-mammal", "animal-bird", "animal-marine", "animal-bug", "animal-reptile", "animal-amphibian",
    "plant-flower", "plant-other",
    "food-fruit", "food-vegetable", "food-prepared", "food-asian", "food-sweet", "drink", "dishware",
    "face-smiling", "face-affection", "face-tongue", "face-hand", "face-neutral-skeptical", "face-sleepy",
    "face-hat", "face-glasses", "face-costume", "face-concerned", "cat-face", "monkey-face", "heart",
    "event", "game", "sport", "award-medal", "arts & crafts",
    "clothing", "household", "light & video", "music", "musical-instrument", "book-paper",
    "tool", "science", "lock", "money",
    "sky & weather", "place-building", "place-geographic", "place-other",
    "transport-ground", "transport-air", "transport-water",
    "person-fantasy", "person-role",
]

# Emoji that make poor or unsuitable pictures in a casual game.
DENY = {
    "middle_finger", "hankey", "smoking", "gun", "coffin", "funeral_urn", "headstone", "drop_of_blood",
    "syringe", "pill", "skull_and_crossbones", "face_vomiting", "nauseated_face", "dagger_knife",
    "crossed_swords", "bomb", "razor", "plunger", "toilet", "mouse_trap", "cockroach", "mosquito", "fly",
    "worm", "microbe", "wilted_flower", "broken_heart", "heavy_heart_exclamation_mark_ornament",
    "mending_heart", "sake", "beer", "beers", "wine_glass", "cocktail", "champagne", "clinking_glasses",
    "tumbler_glass", "tropical_drink", "love_hotel", "kiss", "couplekiss", "lips", "biting_lip", "tongue",
    "face_with_symbols_on_mouth", "rage", "angry", "pouting_cat", "japanese_ogre", "imp", "smiling_imp",
    "skull", "zombie", "female_zombie", "male_zombie", "vampire", "female_vampire", "male_vampire",
    "bikini", "briefs", "thong_sandal", "one-piece_swimsuit", "x-ray", "adhesive_bandage", "crutch",
    "stethoscope", "military_helmet", "bow_and_arrow", "axe", "hocho", "hole", "chains", "broken_chain",
    "oil_drum", "fuelpump", "motorway", "railway_track", "busstop", "station", "construction",
    "vertical_traffic_light", "octagonal_sign", "rotating_light", "satellite_antenna", "dotted_line_face",
    "face_in_clouds", "face_exhaling", "head_shaking_horizontally", "head_shaking_vertically",
    "shaking_face", "grimacing", "lying_face", "zipper_mouth_face", "expressionless", "neutral_face",
    "no_mouth", "unamused", "face_with_diagonal_mouth", "dizzy_face", "face_with_spiral_eyes", "mask",
    "face_with_thermometer", "face_with_head_bandage", "sneezing_face", "exploding_head", "woozy_face",
    "hot_face", "cold_face", "tired_face", "weary", "sob", "cry", "scream", "fearful", "anguished",
    "persevere", "confounded", "disappointed_relieved", "face_holding_back_tears", "cold_sweat",
    "frowning", "white_frowning_face", "slightly_frowning_face", "disappointed", "worried", "confused",
    "sweat", "person_in_steamy_room", "woman_in_steamy_room", "man_in_steamy_room", "bath",
    "sleeping_accommodation", "massage", "woman-getting-massage", "man-getting-massage", "placard",
    "identification_card", "wastebasket", "file_cabinet", "card_file_box", "card_index_dividers",
    "chart_with_downwards_trend", "fax", "pager", "minidisc", "floppy_disk", "vhs", "low_battery",
    "electric_plug", "trackball", "calling", "no_bell", "mute", "label", "page_with_curl",
    "page_facing_up", "bookmark_tabs", "rolled_up_newspaper", "newspaper", "receipt", "ledger",
    "outbox_tray", "inbox_tray", "e-mail", "incoming_envelope", "envelope_with_arrow",
    "mailbox_with_no_mail", "ballot_box_with_ballot", "spiral_calendar_pad", "spiral_note_pad",
    "linked_paperclips", "straight_ruler", "triangular_ruler", "card_index", "date", "calendar",
    "chart", "currency_exchange", "yen", "euro", "pound", "dollar", "money_with_wings", "credit_card",
    "compression", "probing_cane", "hook", "nut_and_bolt", "link", "petri_dish", "alembic", "test_tube",
    "fire_extinguisher", "lotion_bottle", "safety_pin", "roll_of_paper", "soap", "bucket", "toothbrush",
    "shower", "bathtub", "elevator", "door", "window", "hotel", "office", "post_office",
    "european_post_office", "hospital", "bank", "convenience_store", "department_store", "factory",
    "building_construction", "derelict_house_building", "house_buildings", "stadium", "classical_building",
    "city_sunset", "city_sunrise", "cityscape", "bridge_at_night", "foggy", "night_with_stars",
    "sunrise_over_mountains", "sunrise", "barber", "hotsprings", "fog", "wind_blowing_face", "tornado",
    "cyclone", "world_map", "japan", "globe_with_meridians", "bricks", "rock", "wood", "hut",
    "railway_car", "light_rail", "metro", "monorail", "mountain_railway", "tram", "train", "trolleybus",
    "oncoming_bus", "oncoming_police_car", "oncoming_taxi", "oncoming_automobile", "articulated_lorry",
    "suspension_railway", "mountain_cableway", "aerial_tramway", "airplane_departure",
    "airplane_arriving", "seat", "satellite", "motorized_wheelchair", "manual_wheelchair",
    "ring_buoy", "ferry", "boat", "passenger_ship", "ship", "bellhop_bell", "auto_rickshaw",
    "nesting_dolls", "mahjong", "black_joker", "flower_playing_cards", "slot_machine", "nazar_amulet",
    "hamsa", "moyai", "prayer_beads", "hair_pick", "pouch", "sari", "lab_coat", "safety_vest",
    "goggles", "helmet_with_white_cross", "mortar_board", "running_shirt_with_sash", "ski",
    "field_hockey_stick_and_ball", "ice_hockey_stick_and_puck", "lacrosse", "cricket_bat_and_ball",
    "curling_stone", "goal_net", "martial_arts_uniform", "diving_mask", "fishing_pole_and_fish",
    "rice_scene", "tanabata_tree", "bamboo", "dolls", "flags", "wind_chime", "reminder_ribbon",
    "admission_tickets", "ticket", "red_envelope", "firecracker", "sparkles", "fallen_leaf", "leaves",
    "empty_nest", "leafless_tree", "shamrock", "ear_of_rice", "herb", "seedling", "feather", "wing",
    "feet", "pig_nose", "service_dog", "guide_dog", "dragon", "whale2", "cow2", "tiger2", "rabbit2",
    "cat2", "dog2", "pig2", "mouse2", "rat", "ox", "water_buffalo", "racehorse", "dromedary_camel",
    "black_cat", "black_bird", "hatched_chick", "hatching_chick", "dodo", "mammoth", "cut_of_meat",
    "meat_on_bone", "poultry_leg", "bacon", "shallow_pan_of_food", "stuffed_flatbread", "canned_food",
    "salt", "butter", "fondue", "tamale", "flatbread", "falafel", "stew", "bowl_with_spoon", "oden",
    "fish_cake", "rice_cracker", "fried_shrimp", "curry", "takeout_box", "moon_cake", "fortune_cookie",
    "dumpling", "bento", "dango", "sweet_potato", "beverage_box", "mate_drink", "ice_cube",
    "pouring_liquid", "baby_bottle", "glass_of_milk", "fork_and_knife", "knife_fork_plate", "amphora",
    "spoon", "chopsticks", "jar", "root_vegetable", "ginger_root", "pea_pod", "beans", "garlic",
    "leafy_green", "chestnut", "peanuts", "brown_mushroom", "olive", "blueberries",
    "see_no_evil", "hear_no_evil", "speak_no_evil", "person_with_headscarf", "pregnant_man",
    "pregnant_person", "pregnant_woman", "breast-feeding", "man_feeding_baby", "woman_feeding_baby",
    "person_feeding_baby", "man_with_gua_pi_mao", "woman-wearing-turban", "man-wearing-turban",
    "man_with_turban", "woman_with_veil", "man_with_veil", "bride_with_veil", "troll",
    "male_supervillain", "female_supervillain", "supervillain", "heart_on_fire", "black_heart",
    "grey_heart", "white_heart", "brown_heart", "heart_decoration", "mx_claus", "japanese_goblin",
    "scroll", "closed_book", "notebook", "notebook_with_decorative_cover", "bookmark", "books",
    "lock_with_ink_pen", "closed_lock_with_key", "film_frames", "izakaya_lantern", "mag_right",
    "smirk", "face_with_raised_eyebrow", "face_with_rolling_eyes", "pensive", "sleepy", "flushed",
    "hushed", "open_mouth", "astonished", "face_with_open_eyes_and_hand_over_mouth", "kissing",
    "kissing_closed_eyes", "kissing_smiling_eyes", "relieved", "drooling_face", "sleeping",
    "face_with_bags_under_eyes", "yawning_face", "pleading_face", "thinking_face", "shushing_face",
}

# Albums of the first-run catalogue, by home-list category. Each album: id
# (the album name is "zhuti_" + id), cover (index into pics), shown from the
# first run or released later, size of its pictures, and the emoji.
CATALOGUE_ALBUMS = [
    ("animal", [
        ("11", 0, True, 40, ["cow", "pig", "chicken", "sheep", "horse", "goat", "rooster", "duck", "rabbit"]),
        ("12", 1, True, 48, ["whale", "dolphin", "tropical_fish", "octopus", "crab", "blowfish", "shark",
                             "turtle", "seal", "jellyfish"]),
        ("13", 0, False, 44, ["fox_face", "bear", "deer", "owl", "hedgehog", "raccoon", "chipmunk", "wolf"]),
        ("14", 0, False, 56, ["lion_face", "elephant", "giraffe_face", "zebra_face", "tiger", "rhinoceros",
                              "hippopotamus", "leopard"]),
        ("15", 0, True, 36, ["butterfly", "bee", "ladybug", "snail", "ant", "beetle"]),
        ("16", 0, False, 40, ["dog", "cat", "hamster", "mouse", "parrot", "poodle"]),
    ]),
    ("food", [
        ("17", 0, True, 40, ["apple", "banana", "grapes", "watermelon", "pineapple", "cherries", "peach",
                             "lemon", "kiwifruit"]),
        ("18", 1, True, 44, ["doughnut", "cake", "cupcake", "lollipop", "icecream", "cookie", "candy",
                             "chocolate_bar", "custard", "birthday"]),
        ("19", 0, False, 36, ["hamburger", "pizza", "fries", "hotdog", "taco", "popcorn"]),
        ("20", 0, False, 56, ["carrot", "broccoli", "corn", "eggplant", "tomato", "hot_pepper", "avocado",
                              "potato"]),
    ]),
    ("nature", [
        ("21", 2, True, 48, ["tulip", "rose", "sunflower", "hibiscus", "cherry_blossom", "blossom", "bouquet",
                             "lotus"]),
        ("22", 2, True, 40, ["sunny", "cloud", "rainbow", "snowflake", "zap", "umbrella", "comet",
                             "partly_sunny"]),
        ("23", 0, False, 44, ["deciduous_tree", "evergreen_tree", "palm_tree", "cactus", "four_leaf_clover",
                              "maple_leaf", "mushroom", "potted_plant"]),
        ("24", 0, False, 60, ["crescent_moon", "full_moon_with_face", "star2", "ringed_planet", "rocket",
                              "flying_saucer", "sun_with_face", "new_moon_with_face"]),
    ]),
    ("fun", [
        ("25", 0, True, 40, ["grinning", "joy", "heart_eyes", "sunglasses", "star-struck", "partying_face",
                             "wink", "yum", "zany_face"]),
        ("26", 0, True, 44, ["teddy_bear", "kite", "video_game", "game_die", "jigsaw", "yo-yo", "balloon",
                             "8ball"]),
        ("27", 0, False, 48, ["car", "bus", "racing_car", "fire_engine", "ambulance", "police_car", "tractor",
                              "bike"]),
        ("28", 0, False, 36, ["guitar", "violin", "trumpet", "saxophone", "drum_with_drumsticks",
                              "musical_keyboard"]),
        ("29", 0, False, 52, ["airplane", "helicopter", "speedboat", "canoe", "anchor", "parachute",
                              "small_airplane", "motor_boat"]),
    ]),
    ("fashion", [
        ("30", 0, True, 40, ["dress", "shirt", "jeans", "kimono", "coat", "scarf", "gloves", "socks"]),
        ("31", 0, False, 44, ["high_heel", "athletic_shoe", "boot", "sandal", "tophat", "womans_hat",
                              "billed_cap", "crown"]),
        ("32", 4, False, 36, ["handbag", "purse", "eyeglasses", "ring", "gem", "lipstick"]),
    ]),
    ("festival", [
        ("33", 0, True, 48, ["christmas_tree", "santa", "snowman", "gift", "bell", "mrs_claus", "star",
                             "candle"]),
        ("34", 0, True, 40, ["jack_o_lantern", "ghost", "spider_web", "bat", "crystal_ball", "spider"]),
        ("35", 0, False, 44, ["tada", "confetti_ball", "fireworks", "sparkler", "ribbon", "trophy"]),
    ]),
    ("people", [
        ("36", 0, True, 44, ["female-doctor", "male-cook", "female-astronaut", "male-firefighter",
                             "female-artist", "male-farmer", "female-scientist", "male-pilot"]),
        ("37", 0, False, 48, ["princess", "prince", "mage", "fairy", "mermaid", "genie", "elf", "angel"]),
        ("38", 0, False, 40, ["surfer", "swimmer", "bicyclist", "snowboarder", "golfer", "weight_lifter"]),
    ]),
]

# Albums added by the pixel-album texts; they appear beside the first-run
# albums, marked new. zhuti_139 is always free.
PIXEL_ALBUMS_1 = [
    ("animal", [
        ("101", 0, True, 44, ["penguin", "flamingo", "peacock", "swan", "eagle", "dove_of_peace"]),
        ("102", 0, True, 52, ["frog", "crocodile", "snake", "lizard", "t-rex", "sauropod", "dragon_face",
                              "unicorn_face"]),
    ]),
    ("food", [
        ("103", 0, True, 40, ["coffee", "tea", "bubble_tea", "cup_with_straw", "teapot", "shaved_ice"]),
    ]),
    ("fun", [
        ("104", 0, True, 48, ["soccer", "basketball", "football", "baseball", "tennis", "volleyball",
                              "bowling", "badminton_racquet_and_shuttlecock"]),
    ]),
    ("nature", [
        ("105", 0, True, 56, ["volcano", "snow_capped_mountain", "desert_island", "camping", "mount_fuji",
                              "beach_with_umbrella", "national_park", "desert"]),
    ]),
    ("fashion", [
        ("106", 0, True, 36, ["necktie", "school_satchel", "dark_sunglasses", "shopping_bags", "womans_flat_shoe",
                              "ballet_shoes"]),
    ]),
]

PIXEL_ALBUMS_2 = [
    ("festival", [
        ("136", 0, True, 44, ["heart", "cupid", "love_letter", "two_hearts", "sparkling_heart", "gift_heart",
                              "revolving_hearts", "heartpulse"]),
        ("139", 0, True, 32, ["ferris_wheel", "roller_coaster", "carousel_horse", "circus_tent", "tent",
                              "fountain"]),
    ]),
    ("people", [
        ("137", 0, True, 48, ["astronaut", "ninja", "superhero", "sleuth_or_spy", "singer", "teacher", "mechanic",
                              "judge"]),
    ]),
    ("fun", [
        ("138", 0, True, 40, ["robot_face", "alien", "space_invader", "clown_face", "smiley_cat",
                              "face_with_cowboy_hat"]),
    ]),
]

# Old albums, one per old album name, in album order. Six pictures each,
# named zhuti_<album>_01 .. _06; the last three albums are photo albums.
OLD_ALBUMS = [
    ("xiezi", 44, ["mans_shoe", "athletic_shoe", "high_heel", "sandal", "boot", "hiking_boot"]),
    ("jianzhu", 48, ["house", "house_with_garden", "european_castle", "japanese_castle", "church", "school"]),
    ("huahui", 40, ["tulip", "rose", "hibiscus", "sunflower", "blossom", "hyacinth"]),
    ("shoushi", 36, ["ring", "gem", "crown", "womans_hat", "handbag", "eyeglasses"]),
    ("yundong", 44, ["soccer", "basketball", "tennis", "baseball", "rugby_football", "golf"]),
    ("mao", 40, ["cat", "smile_cat", "heart_eyes_cat", "joy_cat", "smirk_cat", "scream_cat"]),
    ("richang", 40, ["couch_and_lamp", "bed", "chair", "broom", "basket", "teapot"]),
    ("flower", 64, ["bouquet", "cherry_blossom", "lotus", "white_flower", "rosette", "potted_plant"]),
    ("mao2", 64, ["cat2", "kissing_cat", "crying_cat_face", "smiley_cat", "lion_face", "tiger"]),
    ("dog", 64, ["dog", "poodle", "guide_dog", "service_dog", "wolf", "fox_face"]),
]

# Large pictures (bought with coins) and the photo catalogue.
LARGE = ["peacock", "unicorn_face", "dragon_face", "ringed_planet", "rainbow", "christmas_tree", "earth_africa",
         "hot_pepper", "pineapple", "rocket", "carousel_horse", "european_castle"]

PHOTO_CATEGORIES = [
    ("animal", ["koala", "panda_face", "monkey_face", "tiger", "bear", "owl", "dolphin", "kangaroo"]),
    ("flower", ["rose", "tulip", "sunflower", "hibiscus", "cherry_blossom", "bouquet"]),
    ("people", ["baby", "older_woman", "older_man", "girl", "boy", "princess"]),
    ("food", ["strawberry", "melon", "pancakes", "waffle", "sushi", "ramen"]),
    ("nature", ["snow_capped_mountain", "ocean", "milky_way", "volcano", "mushroom"]),
    ("festival", ["jack_o_lantern", "santa", "fireworks", "gift"]),
    ("culture", ["tokyo_tower", "statue_of_liberty", "shinto_shrine", "mosque"]),
]
# Large pictures that the photo catalogue takes over, with their photo category.
LARGE_TO_PHOTO = [("animal", "peacock"), ("nature", "rainbow"), ("festival", "christmas_tree"),
                  ("food", "pineapple")]

PHOTO_ALBUMS = [
    ("animal", [("201", 0, True, ["cat", "dog", "rabbit", "hamster", "hedgehog", "fox_face"])]),
    ("flower", [("202", 1, True, ["tulip", "rose", "lotus", "blossom", "hyacinth", "sunflower"])]),
    ("food", [("203", 0, True, ["cake", "doughnut", "icecream", "croissant", "cheese_wedge", "bagel"])]),
]

# The old catalogue (only an old app's migration would read it).
OLD_CATALOGUE = [
    ("recommend", ["free_", "free_", "ad_", "free_"], ["sunny", "rainbow", "cat", "dog"]),
    ("animal", ["free_", "ad_", "free_", "dingyue_"], ["panda_face", "koala", "penguin", "owl"]),
    ("food", ["free_", "free_", "ad_", "free_"], ["apple", "cake", "pizza", "doughnut"]),
    ("festival", ["free_", "ad_", "free_", "free_"], ["christmas_tree", "jack_o_lantern", "gift", "fireworks"]),
]

# UI icons: atlas name -> emoji short name.
UI_ICONS = [
    ("coin", "coin"), ("gift", "gift"), ("gem", "gem"), ("bomb", "bomb"), ("bulb", "bulb"), ("star", "star"),
    ("lock", "lock"), ("unlock", "unlock"), ("video", "movie_camera"), ("gear", "gear"), ("heart", "heart"),
    ("home", "house"), ("back", "arrow_left"), ("share", "outbox_tray"), ("camera", "camera"),
    ("gallery", "frame_with_picture"), ("trophy", "trophy"), ("calendar", "calendar"), ("piggy", "pig"),
    ("shop", "shopping_trolley"), ("crown", "crown"), ("palette", "art"), ("brush", "lower_left_paintbrush"),
    ("wand", "magic_wand"), ("hourglass", "hourglass_flowing_sand"), ("bell", "bell"), ("island", "desert_island"),
    ("sparkles", "sparkles"), ("check", "white_check_mark"), ("close", "x"), ("play", "arrow_forward"),
    ("pause", "double_vertical_bar"), ("question", "question"), ("info", "information_source"),
    ("sound_on", "loud_sound"), ("sound_off", "mute"), ("music", "musical_note"), ("undo", "leftwards_arrow_with_hook"),
    ("restart", "arrows_counterclockwise"), ("zoom", "mag"), ("eraser", "sponge"), ("fire", "fire"),
    ("target", "dart"), ("medal", "sports_medal"), ("survey", "clipboard"), ("pencil", "pencil2"),
    ("mail", "email"), ("rate", "+1"), ("language", "globe_with_meridians"), ("wallpaper", "national_park"),
    ("moneybag", "moneybag"), ("ticket", "admission_tickets"), ("new", "new"), ("free", "free"),
    ("puzzle", "jigsaw"), ("blocks", "bricks"), ("thread", "thread"), ("diamond", "large_blue_diamond"),
    ("photo", "camera_with_flash"), ("ad", "tv"),
]

# The daily pictures shown from the first run, newest first; the held-back
# ones that follow are drawn from the pool.
DAILY_FIRST = ["panda_face", "koala", "baby_chick", "sushi", "ice_cream", "house_with_garden", "monkey_face",
               "earth_americas", "pear", "tangerine", "sloth", "otter"]
