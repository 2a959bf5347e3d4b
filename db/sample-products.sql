-- Sample products for trying the program out (tagmill-makedb --samples).
INSERT INTO hwxx VALUES ('dg', '当归', '甘肃', '片', '张明');
INSERT INTO hwxx VALUES ('gc', '甘草', '内蒙古', '片', '张明');
INSERT INTO hwxx VALUES ('h', '黄芪', '山西', '片', '李华');
INSERT INTO hwxx VALUES ('hqp', '黄芪片', '山西', '斜片', '李华');
INSERT INTO hwxx VALUES ('sq', '三七', '云南', '粉', '王芳');
INSERT INTO hwxx VALUES ('dc', '党参', '甘肃', '段', '王芳');
INSERT INTO hwxx VALUES ('fl', '茯苓', '云南', '块', '李华');
INSERT INTO hwxx VALUES ('bz', '白术', '浙江', '片', '张明');
INSERT INTO hwxx VALUES ('cx', '川芎', '四川', '片', '王芳');
INSERT INTO hwxx VALUES ('bs', '白芍', '安徽', '片', '张明');
