"""The survey's questions (config/survey.json) and their English phrases (Lang/en.csv).

Our own text. The third question's answers 1-7 each bring a follow-up question, "sq6_<n>"
with the answers "sa6_<n>_1" .. "sa6_<n>_6" and "sa6_8", reported under the indexes 4-10;
its eighth answer brings none. The indexes below are therefore distinct and outside 4-10.
"""

KINDS = [
    ("animal", "Animals", ["Cute pets", "Wild animals", "Birds", "Sea life", "Insects", "Farm animals"]),
    ("flower", "Flowers and plants", ["Roses", "Garden flowers", "Trees", "Cacti", "Leaves", "Bouquets"]),
    ("food", "Food and drinks", ["Fruit", "Cakes and sweets", "Fast food", "Drinks", "Vegetables", "Dinner dishes"]),
    ("place", "Places and buildings", ["Houses", "Castles", "Landscapes", "Cities", "Beaches", "Space"]),
    ("people", "People and characters", ["Faces", "Princesses", "Heroes", "Families", "Sports", "Jobs"]),
    ("holiday", "Holidays and seasons", ["Christmas", "Halloween", "Easter", "Birthdays", "Spring", "Winter"]),
    ("pattern", "Patterns and mandalas", ["Mandalas", "Hearts", "Stars", "Geometric shapes", "Flower patterns",
                                          "Abstract art"]),
]

QUESTIONS = [
    {"que": "sq1", "type": 0, "multiple": False, "ans": ["sa1_1", "sa1_2", "sa1_3", "sa1_4", "sa1_5"], "index": 1},
    {"que": "sq2", "type": 1, "multiple": False, "ans": ["sa2_1", "sa2_2", "sa2_3", "sa2_4"], "index": 2},
    {"que": "sq3", "type": 2, "multiple": True, "ans": [f"sa3_{i}" for i in range(1, 9)], "index": 3},
    {"que": "sq4", "type": 0, "multiple": False, "ans": ["sa4_1", "sa4_2", "sa4_3", "sa4_4"], "index": 11},
    {"que": "sq5", "type": 3, "multiple": False, "ans": [], "index": 12},
]


def phrases():
    """(key, English text) in the order they stand in en.csv."""
    out = [
        ("survey", "Quick survey"),
        ("next_step", "Next"),
        ("survey_submit", "Submit"),
        ("survey_back", "Back"),
        ("survey_invite_title", "Tell us what you like"),
        ("survey_invite_body", "Answer a few short questions and get 500 coins"),
        ("survey_invite_go", "Start"),
        ("survey_input_hint", "Type your answer here (optional)"),
        ("survey_quit_title", "Leave the survey?"),
        ("survey_quit_body", "Your answers are not kept. The coins wait until you finish"),
        ("survey_quit_yes", "Leave"),
        ("survey_quit_no", "Keep going"),
        ("sq1", "How old are you?"),
        ("sa1_1", "Under 18"), ("sa1_2", "18 to 24"), ("sa1_3", "25 to 34"), ("sa1_4", "35 to 49"),
        ("sa1_5", "50 or older"),
        ("sq2", "How often do you colour?"),
        ("sa2_1", "Every day"), ("sa2_2", "A few times a week"), ("sa2_3", "Once a week"),
        ("sa2_4", "Now and then"),
        ("sq3", "Which pictures do you enjoy? Pick all that apply"),
    ]
    out += [(f"sa3_{i + 1}", name) for i, (_, name, _) in enumerate(KINDS)]
    out += [("sa3_8", "None of these")]
    out += [
        ("sq4", "Which game do you play most?"),
        ("sa4_1", "Diamond pictures"), ("sa4_2", "Cross-stitch"), ("sa4_3", "Block puzzles"),
        ("sa4_4", "Levels"),
        ("sq5", "What would you like us to add?"),
    ]
    for i, (_, name, answers) in enumerate(KINDS):
        out.append((f"sq6_{i + 1}", f"{name}: what would you like more of?"))
        out += [(f"sa6_{i + 1}_{j + 1}", a) for j, a in enumerate(answers)]
    out.append(("sa6_8", "Something else"))
    return out


if __name__ == "__main__":
    for key, text in phrases():
        print(f"{key},{text}")
